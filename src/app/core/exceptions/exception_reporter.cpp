/*
 * Turns a failure into a JSON record and passes it to the exceptions service without awaiting
 * delivery. The overload taking an exception first reduces it to text and then calls the text
 * overload, so both build the record in the same place.
 */
#include "core/exceptions/exception_reporter.h"

#include "core/exceptions/app_exceptions_service.h"
#include "json/ordered_json.h"
#include "platform/backend_client/backend_exceptions.h"

namespace orvek {

QString errorText(const std::exception &error)
{
    // The cast also matches types derived from BackendException, whose toString() is then used in
    // place of what().
    if (const auto *backend = dynamic_cast<const BackendException *>(&error))
        return backend->toString();
    return QString::fromUtf8(error.what());
}

nlohmann::ordered_json ExceptionReporter::buildRecord(const QString &error, const QString &stackTrace,
                                                      const QString &context)
{
    nlohmann::ordered_json record;
    record["type"] = "exception";
    record["error"] = error.toStdString();
    record["stack"] = stackTrace.isEmpty() ? nlohmann::ordered_json() : nlohmann::ordered_json(stackTrace.toStdString());
    record["context"] = context.toStdString();
    record["extra"] = nullptr;
    return record;
}

void ExceptionReporter::reportError(const QString &error, const QString &stackTrace, const QString &context)
{
    // Covers building the record and starting its delivery; what fails later is caught inside the
    // delivery coroutine.
    try {
        AppExceptionsService::logException(buildRecord(error, stackTrace, context));
    } catch (...) {
        // the reporter never fails the operation that reports
    }
}

void ExceptionReporter::reportError(const std::exception &error, const QString &stackTrace, const QString &context)
{
    reportError(errorText(error), stackTrace, context);
}

} // namespace orvek
