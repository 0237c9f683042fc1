/*
 * Sends one row as an insert or an id-filtered update. The lambda captures copies of the row and
 * id because a renewed session runs it again, and each run must send the same data.
 */
#include "restaurant/services/restaurant_row_write.h"

#include "core/token/auth_retry.h"
#include "json/ordered_json.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

QCoro::Task<Json> writeRestaurantRow(BackendClient &client, QString operation, QString table, Json row,
                                     std::optional<QString> updatedId)
{
    BackendClient *backend = &client;
    auto write = withAuthRetry<Json>(operation, [backend, table, row, updatedId]() {
        QueryBuilder query = backend->from(table);
        if (updatedId)
            query.update(row).eq(QStringLiteral("id"), *updatedId);
        else
            query.insert(row);
        return query.execute();
    });
    co_return co_await write;
}

} // namespace orvek
