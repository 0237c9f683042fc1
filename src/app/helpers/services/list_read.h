#pragma once

#include "helpers/exceptions/exception_reporter.h"
#include "helpers/token/auth_retry.h"
#include "helpers/utils/json_fields.h"
#include "platform/backend_client/backend_exceptions.h"

#include <QList>
#include <QLoggingCategory>
#include <functional>
#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcServices)

namespace orvek {

// How a list read treats its failures.
struct ListReadPolicy
{
    // Renew the session and repeat once after an authorisation refusal.
    bool authRetry = true;
    AuthFailureText authText = AuthFailureText::Either;
    // Hand the failure to ExceptionReporter (a few reads only log).
    bool report = true;
};

// Logs a service failure as "<operation> Error: <message>" for a backend refusal and
// "<operation> Exception: <error>" for anything else.
void logServiceFailure(const QString &operation, const std::exception &error);

// Runs a table read and turns its rows into records with the list parser. Every
// failure (a refusal, a dropped connection, a row of the wrong shape) is logged,
// reported as the policy says, and answered with nothing; nothing is raised.
template<class T>
QCoro::Task<std::optional<QList<T>>> readList(QString operation, std::function<QCoro::Task<Json>()> query,
                                              QList<T> (*parse)(const std::string &), ListReadPolicy policy = {})
{
    try {
        Json rows;
        if (policy.authRetry) {
            auto retried = withAuthRetry<Json>(operation, query, policy.authText);
            rows = co_await retried;
        } else {
            auto once = query();
            rows = co_await once;
        }
        // The rows are read as text by the records' own list parsers.
        co_return parse(rows.dump());
    } catch (const std::exception &error) {
        logServiceFailure(operation, error);
        if (policy.report)
            ExceptionReporter::reportError(error, QString(), operation);
    }
    co_return std::nullopt;
}

} // namespace orvek
