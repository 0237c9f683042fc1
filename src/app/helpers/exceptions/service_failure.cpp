/*
 * Turns a caught failure into text and passes a service's failure on twice, first to the log and
 * then to ExceptionReporter.
 */
#include "helpers/exceptions/service_failure.h"

#include "helpers/exceptions/exception_reporter.h"
#include "platform/backend_client/backend_exceptions.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcServices, "orvek.services")

namespace orvek {

// Rethrowing reveals the type behind the pointer, and backend failures are matched first so that
// they give toString(). A null pointer throws nothing and yields an empty string.
QString failureText(const std::exception_ptr &error)
{
    try {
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

void reportServiceFailure(const QString &operation, const QString &logLine, const std::exception_ptr &error)
{
    qCWarning(lcServices).noquote() << logLine;
    ExceptionReporter::reportError(failureText(error), QString(), operation);
}

} // namespace orvek
