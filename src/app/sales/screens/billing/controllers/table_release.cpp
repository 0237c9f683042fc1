/*
 * Frees a table by writing its row as free, then dropping its stored order number. The steps run
 * in that order, so a write that throws leaves the number in place.
 */
#include "sales/screens/billing/controllers/table_release.h"

#include "restaurant/models/table_order_storage.h"
#include "restaurant/services/restaurant_services.h"
#include "restaurant/models/table_status.h"
#include "platform/backend_client/backend_client.h"

#include <QLoggingCategory>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcTableRelease, "orvek.billing.table")

namespace orvek {

QCoro::Task<> releaseTableThroughServices(BackendClient *client, QVariant table)
{
    try {
        TablesModel record = TablesModel::fromVariant(table);
        // Without an id there is no row to write, so this ends with no log line.
        if (!record.id)
            co_return;
        record.status = tableStatusName(TableStatus::free);
        record.setLockOwner({});
        // Thrown inside the try, so a missing client ends in the same log line as a failed write.
        if (!client)
            throw std::logic_error("no backend client");
        RestaurantServices services(*client);
        auto write = services.updateTablestatus(record, true);
        co_await write;
        auto drop = TableOrderStorage::clearOrderNumber(*record.id);
        co_await drop;
    } catch (const std::exception &error) {
        qCWarning(lcTableRelease).noquote() << "Freeing the table failed:" << error.what();
    }
}

} // namespace orvek
