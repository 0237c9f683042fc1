/*
 * Runs the purge procedure on the backend and parses its answer. A first attempt goes through
 * withAuthRetry, a caller's own retry calls directly, and failures are logged or reported before
 * they reach the caller.
 */
#include "sales/screens/delete_transactions/services/delete_transaction_services.h"

#include "core/exceptions/permission_refusal.h"
#include "core/exceptions/service_failure.h"
#include "core/token/auth_retry.h"
#include "json/ordered_json.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

QCoro::Task<std::optional<PurgeAnswer>> DeleteTransactionServices::purgeTransactions(nlohmann::ordered_json payload, bool isRetry)
{
    const QString operation = QStringLiteral("purgeTransactions");
    BackendClient *backend = &client_;
    // The payload is captured by value, so the call can be made a second time with the same
    // request.
    auto call = [backend, payload]() { return backend->rpc(QStringLiteral("rpc_purge_transactions"), payload); };
    try {
        Json answer;
        if (isRetry) {
            auto once = call();
            answer = co_await once;
        } else {
            auto retried = withAuthRetry<Json>(operation, call);
            answer = co_await retried;
        }
        co_return PurgeAnswer::fromJson(answer);
    } catch (const std::exception &error) {
        if (permissionRefusal(error))
            logServiceFailure(operation, error);
        else
            reportServiceFailure(operation, error);
        throw;
    }
}

} // namespace orvek
