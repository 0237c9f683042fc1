#pragma once

#include "core/exceptions/service_failure.h"
#include "core/token/auth_retry.h"
#include "core/utils/json_fields.h"
#include "platform/backend_client/backend_exceptions.h"

#include <QByteArray>
#include <QList>
#include <QLoggingCategory>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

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

// Runs the query, once or with the session renewed after a refusal, as the policy says.
template<class Body>
QCoro::Task<Body> runListQuery(QString operation, std::function<QCoro::Task<Body>()> query, ListReadPolicy policy)
{
    if (policy.authRetry) {
        auto retried = withAuthRetry<Body>(operation, query, policy.authText);
        co_return co_await retried;
    }
    auto once = query();
    co_return co_await once;
}

inline void handListReadFailure(const QString &operation, const std::exception &error, const ListReadPolicy &policy)
{
    if (policy.report)
        reportServiceFailure(operation, error);
    else
        logServiceFailure(operation, error);
}

// Runs a table read and turns its rows into records with T::fromJson. Every failure
// (a refusal, a dropped connection, a row of the wrong shape) is logged, reported as
// the policy says, and answered with nothing; nothing is raised.
template<class T>
QCoro::Task<std::optional<QList<T>>> readList(QString operation, std::function<QCoro::Task<Json>()> query,
                                              ListReadPolicy policy = {})
{
    try {
        auto run = runListQuery<Json>(operation, query, policy);
        const Json rows = co_await run;
        co_return modelList<T>(rows);
    } catch (const std::exception &error) {
        handListReadFailure(operation, error, policy);
    }
    co_return std::nullopt;
}

// Runs the work on a worker thread and resumes the caller on its own thread once
// it is done. The work must not raise: it keeps its own outcome.
QCoro::Task<> runOffWindowThread(std::function<void()> work);

// The records a reader made of a body on a worker thread, or why it refused it.
template<class T>
struct ListScan
{
    QList<T> records;
    std::exception_ptr failure;
};

// The same for a large list read as text (query().executeText()): the body is
// scanned by the records' reader on a worker thread, straight from the bytes that
// came in, so the window keeps drawing while tens of megabytes are read. The
// records come back here, on the caller's thread.
template<class T>
QCoro::Task<std::optional<QList<T>>> readListText(QString operation, std::function<QCoro::Task<QByteArray>()> query,
                                                  QList<T> (*scan)(std::string_view), ListReadPolicy policy = {})
{
    try {
        auto run = runListQuery<QByteArray>(operation, query, policy);
        const QByteArray body = co_await run;
        // The records are handed over through this object, not as the future's
        // result: a result the future kept would share the list, and the first
        // change to it would copy every record.
        auto result = std::make_shared<ListScan<T>>();
        auto scanned = runOffWindowThread([body, scan, result] {
            try {
                result->records = scan(std::string_view(body.constData(), static_cast<std::size_t>(body.size())));
            } catch (...) {
                result->failure = std::current_exception();
            }
        });
        co_await scanned;
        if (result->failure)
            std::rethrow_exception(result->failure);
        co_return std::move(result->records);
    } catch (const std::exception &error) {
        handListReadFailure(operation, error, policy);
    }
    co_return std::nullopt;
}

} // namespace orvek
