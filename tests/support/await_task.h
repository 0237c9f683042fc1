#pragma once

#include <QCoroTask>
#include <exception>
#include <stdexcept>
#include <type_traits>

namespace orvek::test {

// Runs a task to its end in a nested event loop and returns its value, re-raising
// its failure here. QCoro's own waitFor() never returns when the task raises.
template <typename T>
T awaitTask(QCoro::Task<T> task)
{
    std::exception_ptr failure;
    auto guarded = [](QCoro::Task<T> inner, std::exception_ptr &error) -> QCoro::Task<T> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await inner;
                co_return;
            } else {
                co_return co_await inner;
            }
        } catch (...) {
            error = std::current_exception();
        }
        if constexpr (!std::is_void_v<T>)
            co_return T{};
    };
    if constexpr (std::is_void_v<T>) {
        QCoro::waitFor(guarded(std::move(task), failure));
        if (failure)
            std::rethrow_exception(failure);
    } else {
        T value = QCoro::waitFor(guarded(std::move(task), failure));
        if (failure)
            std::rethrow_exception(failure);
        return value;
    }
}

// The failure of a task that must fail, as its exception type; fails the test
// (by raising) when the task succeeds or fails differently.
template <typename Exception, typename T>
Exception failureOf(QCoro::Task<T> task)
{
    try {
        awaitTask(std::move(task));
    } catch (const Exception &e) {
        return e;
    }
    throw std::logic_error("the task did not fail with the expected exception type");
}

} // namespace orvek::test
