/*
 * Calls the backend function with GET and parses the answer into a store model, turning exceptions
 * from either step into an empty result.
 */
#include "modules/home/controllers/store_profile_fetch.h"

#include "helpers/exceptions/exception_reporter.h"
#include "platform/backend_client/backend_client.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcStoreProfile, "orvek.home.store")

namespace orvek {

QCoro::Task<std::optional<StoreModel>> fetchStoreProfile()
{
    const QByteArray method("GET");
    try {
        const auto answer = co_await BackendClient::instance().functions().invoke(QStringLiteral("get_store"), Json(), method);
        co_return StoreModel::fromJson(answer.data);
    } catch (const FunctionException &error) {
        // This handler stands first so that the reason phrase reaches the log; other standard
        // exceptions, including those thrown while parsing, go to the reporter alone.
        qCWarning(lcStoreProfile).noquote() << "FetchStoreDetails Error: " + error.reasonPhrase();
        ExceptionReporter::reportError(error, QString(), QStringLiteral("fetchStoreDetails"));
    } catch (const std::exception &error) {
        ExceptionReporter::reportError(error, QString(), QStringLiteral("fetchStoreDetails"));
    }
    co_return std::nullopt;
}

} // namespace orvek
