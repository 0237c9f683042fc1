#pragma once

#include <QEventLoop>
#include <exception>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvek::test {

namespace detail {

template<class T>
QCoro::Task<> settle(
    QCoro::Task<T> &task, std::optional<T> &result, std::exception_ptr &failure, bool &done, QEventLoop &loop)
{
    try {
        result.emplace(co_await task);
    } catch (...) {
        failure = std::current_exception();
    }
    done = true;
    loop.quit();
}

inline QCoro::Task<> settle(QCoro::Task<> &task, std::exception_ptr &failure, bool &done, QEventLoop &loop)
{
    try {
        co_await task;
    } catch (...) {
        failure = std::current_exception();
    }
    done = true;
    loop.quit();
}

} // namespace detail

// Runs the task to its end in a nested event loop and gives its result, or throws
// what it threw. (QCoro::waitFor never returns when the task throws.)
template<class T>
T awaitTask(QCoro::Task<T> task)
{
    QEventLoop loop;
    std::exception_ptr failure;
    bool done = false;
    if constexpr (std::is_void_v<T>) {
        auto runner = detail::settle(task, failure, done, loop);
        if (!done)
            loop.exec();
        if (failure)
            std::rethrow_exception(failure);
    } else {
        std::optional<T> result;
        auto runner = detail::settle(task, result, failure, done, loop);
        if (!done)
            loop.exec();
        if (failure)
            std::rethrow_exception(failure);
        return std::move(*result);
    }
}

} // namespace orvek::test
