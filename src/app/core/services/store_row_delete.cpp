/*
 * Deletes one row by id within the session's store and turns the outcome into a bool. The request
 * is built in a lambda, so withAuthRetry can make a fresh one for the repeat, and a failure at any
 * step ends in the one catch.
 */
#include "core/services/store_row_delete.h"

#include "core/exceptions/permission_refusal.h"
#include "core/exceptions/service_failure.h"
#include "core/session/session.h"
#include "core/token/auth_retry.h"
#include "json/ordered_json.h"
#include "platform/backend_client/backend_client.h"

#include <stdexcept>

namespace orvek {

QCoro::Task<bool> deleteStoreRow(BackendClient &client, QString operation, QString table, QString id)
{
    try {
        const std::optional<QString> storeId = sessionStoreId(client);
        if (!storeId)
            throw std::runtime_error("Store ID not found");
        BackendClient *backend = &client;
        const QString store = *storeId;
        auto remove = [backend, table, id, store]() {
            // Both filters must match: the id of another store's row deletes nothing, yet still
            // answers true.
            return backend->from(table).delete_().eq(QStringLiteral("id"), id).eq(QStringLiteral("store_id"), store).execute();
        };
        auto removed = withAuthRetry<Json>(operation, remove);
        co_await removed;
    } catch (const std::exception &error) {
        if (showPermissionRefusal(error))
            logServiceFailure(operation, error);
        else
            reportServiceFailure(operation, error);
        co_return false;
    }
    co_return true;
}

} // namespace orvek
