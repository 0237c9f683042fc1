/*
 * Fetches the signed-in store's profile with a GET call to get_store and parses it into a
 * StoreModel. The handlers only record the exception and a log line, and one shared report after
 * them ends a failed call with nothing.
 */
#include "store/services/storedetails_service.h"

#include "core/exceptions/service_failure.h"
#include "core/functions/function_call.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

StoredetailsService::StoredetailsService(BackendClient &client) : client_(&client) {}

QCoro::Task<std::optional<StoreModel>> StoredetailsService::fetchStoreDetails()
{
    BackendClient &client = *client_;
    std::exception_ptr failure;
    QString logLine;
    try {
        // Every argument named: GCC 12 destroys temporaries bound to reference
        // parameters inside a co_await expression twice.
        const QString name = QString::fromLatin1("get_store");
        const Json noBody = nullptr;
        auto call = callFunctionForAnswer(client, name, noBody, AuthRetry::RenewAndRepeat, FunctionMethod::Get);
        const FunctionResponse response = co_await call;
        // Checked before parsing so that a null, array or text answer becomes an error here; the
        // catch-all below then records it with its own text.
        if (!response.data.is_object())
            throw ModelFormatError("the store profile is not a JSON object");
        co_return StoreModel::fromJson(response.data);
    } catch (const FunctionException &error) {
        failure = std::current_exception();
        logLine = QString::fromLatin1("FetchStoreDetails Error: ") + error.reasonPhrase();
    } catch (...) {
        failure = std::current_exception();
        logLine = QString::fromLatin1("fetchStoreDetails: ") + failureText(failure);
    }
    reportServiceFailure(QString::fromLatin1("fetchStoreDetails"), logLine, failure);
    co_return std::nullopt;
}

} // namespace orvek
