#pragma once

#include <QString>
#include <chrono>
#include <exception>
#include <functional>
#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>

namespace orvek {

// A store that another access holds for a moment fails with "errno = 32"; such a
// failure is worth a few more tries, any other one is not.
inline bool isTransientStoreFailure(const char *text)
{
    return QString::fromUtf8(text).contains(QStringLiteral("errno = 32"));
}

// Runs the whole operation again after 100, 200 and 300 ms while it fails
// transiently; the fourth failure, or any other one, reaches the caller unchanged.
// The waits are timers: the event loop keeps running.
//
// Hand it a named or returned task, never `co_await withStoreRetry<T>([..] {..})`:
// GCC 12 destroys a lambda that is a temporary inside a co_await expression twice.
template<class T>
QCoro::Task<T> withStoreRetry(std::function<QCoro::Task<T>()> operation)
{
    constexpr int maxAttempts = 4;
    for (int attempt = 1;; ++attempt) {
        try {
            co_return co_await operation();
        } catch (const std::exception &failure) {
            if (attempt >= maxAttempts || !isTransientStoreFailure(failure.what()))
                throw;
        }
        co_await QCoro::sleepFor(std::chrono::milliseconds(attempt * 100));
    }
}

} // namespace orvek
