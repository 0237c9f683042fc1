/*
 * Reads and deletes the drawers of the signed-in store. Both methods take the store id from the
 * session and end without a request when there is none. Failures of a deletion are caught here and
 * sorted into those the member is told about and those that are reported as service failures.
 */
#include "cash/services/cash_drawer_service.h"

#include "core/messenger.h"
#include "core/exceptions/permission_refusal.h"
#include "core/exceptions/service_failure.h"
#include "core/services/list_read.h"
#include "core/session/session.h"
#include "core/token/auth_retry.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

namespace {

// A delete the backend refused for a reason the member can act on (409: still in use).
bool showDrawerRefusal(const std::exception &error)
{
    // Tried first because it shows its own message; the 409 test below sees only what it left.
    if (showPermissionRefusal(error))
        return true;
    const auto *refused = dynamic_cast<const PostgrestException *>(&error);
    if (!refused || refused->status() != 409)
        return false;
    Messenger::instance().toast(refused->message(), Messenger::Error);
    return true;
}

} // namespace

QCoro::Task<std::optional<QList<CashDrawerModel>>> CashDrawerService::fetchDrawers()
{
    const std::optional<QString> storeId = sessionStoreId(client_);
    if (!storeId)
        co_return std::nullopt;
    BackendClient *backend = &client_;
    const QString store = *storeId;
    // The lambda holds its own copy of the store id and builds the request when called, so each
    // call makes a new one.
    auto query = [backend, store]() {
        return backend->from(QStringLiteral("cash_drawers")).select().eq(QStringLiteral("store_id"), store).execute();
    };
    ListReadPolicy policy;
    policy.authText = AuthFailureText::Only401;
    auto read = readList<CashDrawerModel>(QStringLiteral("fetchDrawers"), query, policy);
    co_return co_await read;
}

QCoro::Task<bool> CashDrawerService::deleteDrawer(QString id)
{
    const QString operation = QStringLiteral("deleteDrawer");
    try {
        const std::optional<QString> storeId = sessionStoreId(client_);
        if (!storeId)
            co_return false;
        BackendClient *backend = &client_;
        const QString store = *storeId;
        // Both filters must match: the id of another store's drawer deletes nothing, and the
        // method still returns true because no error came back.
        auto remove = [backend, id, store]() {
            return backend->from(QStringLiteral("cash_drawers"))
                .delete_()
                .eq(QStringLiteral("id"), id)
                .eq(QStringLiteral("store_id"), store)
                .execute();
        };
        auto removed = withAuthRetry<Json>(operation, remove, AuthFailureText::Only401);
        co_await removed;
        co_return true;
    } catch (const std::exception &error) {
        // The test shows the message as it runs; a failure shown this way is then only logged, and
        // the rest are reported.
        if (showDrawerRefusal(error))
            logServiceFailure(operation, error);
        else
            reportServiceFailure(operation, error);
    }
    co_return false;
}

} // namespace orvek
