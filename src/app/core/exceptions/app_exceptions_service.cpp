/*
 * Completes error records and hands them to a replaceable delivery function held in one
 * process-wide slot. A record goes from the plain entry point into a coroutine that adds store,
 * version and flavor, then awaits the collector or, if none is set, logs the JSON. Exceptions
 * raised on the way end as a log line.
 */
#include "core/exceptions/app_exceptions_service.h"

#include "core/session/session.h"
#include "flavors/flavors.h"
#include "json/ordered_json.h"
#include "platform/backend_client/backend_client.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcExceptions, "orvek.exceptions")

namespace orvek {

namespace {

#ifndef ORVEK_BUILD_NUMBER
#define ORVEK_BUILD_NUMBER "1"
#endif

AppExceptionsService::Collector &collector()
{
    static AppExceptionsService::Collector current;
    return current;
}

} // namespace

QString AppExceptionsService::appVersion()
{
    return QStringLiteral(ORVEK_VERSION "+" ORVEK_BUILD_NUMBER);
}

void AppExceptionsService::setCollector(Collector replacement)
{
    collector() = std::move(replacement);
}

void AppExceptionsService::logException(nlohmann::ordered_json record)
{
    // Dropping the returned task does not cancel it: a QCoro task starts at once and finishes by
    // itself.
    _logExceptionInternal(std::move(record));
}

QCoro::Task<> AppExceptionsService::_logExceptionInternal(nlohmann::ordered_json record)
{
    try {
        const QString version = appVersion();
        // Errors raised before the backend client exists are recorded too, as "anonymous".
        const std::optional<QString> storeId =
            BackendClient::isInitialized() ? sessionStoreId(BackendClient::instance()) : std::nullopt;
        record["store_id"] = storeId ? storeId->toStdString() : std::string("anonymous");
        record["metadata"] = {{"app_version", version.toStdString()}, {"device_name", "Unknown"}};
        record["flavor"] = F::name().toStdString();
        // A local copy, so replacing the collector during the await cannot destroy the function
        // being run.
        if (const auto deliver = collector()) {
            co_await deliver(record);
        } else {
            qCWarning(lcExceptions).noquote() << QString::fromStdString(record.dump());
        }
    } catch (const std::exception &error) {
        qCWarning(lcExceptions).noquote() << "Failed to log exception: " + QString::fromUtf8(error.what());
    } catch (...) {
        qCWarning(lcExceptions).noquote() << "Failed to log exception: unknown error";
    }
}

} // namespace orvek
