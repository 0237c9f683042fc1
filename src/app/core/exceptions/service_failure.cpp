/*
 * Gives services one way to log a failure and, where wanted, to send it on as an error record. The
 * reporting overloads differ in where the log line and the error text come from, but each writes
 * the log first and then passes the operation's name as the record's context.
 */
#include "core/exceptions/service_failure.h"

#include "core/exceptions/exception_reporter.h"
#include "platform/backend_client/backend_exceptions.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcServices, "orvek.services")

namespace orvek {

QString serviceFailureLogLine(const QString &operationName, const std::exception &error, const QString &stackTrace)
{
    // Only this branch uses the stack trace. With operation "createProduct", message "denied" and
    // no trace, the line is "createProduct Error: denied" followed by a bare line break.
    if (const auto *refusal = dynamic_cast<const PostgrestException *>(&error))
        return operationName + QStringLiteral(" Error: ") + refusal->message() + u'\n' + stackTrace;
    return operationName + QStringLiteral(" Exception: ") + errorText(error);
}

void logServiceFailure(const QString &operationName, const std::exception &error)
{
    qCWarning(lcServices).noquote() << serviceFailureLogLine(operationName, error);
}

void reportServiceFailure(const QString &operationName, const std::exception &error, const QString &stackTrace)
{
    qCWarning(lcServices).noquote() << serviceFailureLogLine(operationName, error, stackTrace);
    ExceptionReporter::reportError(error, stackTrace, operationName);
}

QString failureText(const std::exception_ptr &error)
{
    try {
        // Rethrowing a null pointer is undefined behaviour, so null skips to the empty text at the
        // end.
        if (error)
            std::rethrow_exception(error);
    } catch (const BackendException &backendError) {
        return backendError.toString();
    } catch (const std::exception &other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
        return QStringLiteral("unknown failure");
    }
    return QString();
}

void reportServiceFailure(const QString &operation, const QString &logLine, const std::exception &error)
{
    qCWarning(lcServices).noquote() << logLine;
    ExceptionReporter::reportError(error, QString(), operation);
}

void reportServiceFailure(const QString &operation, const QString &logLine, const std::exception_ptr &error)
{
    qCWarning(lcServices).noquote() << logLine;
    // The pointer may hold something that is not a std::exception, so its text is reported
    // instead.
    ExceptionReporter::reportError(failureText(error), QString(), operation);
}

void reportServiceFailure(const QString &operation, const QString &message)
{
    qCWarning(lcServices).noquote() << operation + QStringLiteral(": ") + message;
    ExceptionReporter::reportError(message, QString(), operation);
}

} // namespace orvek
