#pragma once

#include <QCoroTask>
#include <QString>
#include <exception>
#include <functional>
#include <type_traits>

namespace orvek {

// What a refusal's text must contain to count as an authorisation failure.
enum class AuthFailureText {
    Either, // "401" or "unauthorized"
    Only401 // "401" alone (a few reads look for nothing else)
};

// A table/procedure refusal whose lower-cased message has the text, a server-function
// refusal whose lower-cased reason phrase has it, a storage refusal whose lower-cased
// text has it; and any of these answered with HTTP status 401, since the backend's
// message for an expired token ("JWT expired") names neither. Transport failures
// and everything else are not authorisation failures.
bool isAuthorisationFailure(const std::exception &error, AuthFailureText match = AuthFailureText::Either);

// After an authorisation failure seen under the given session generation: true when
// the session has new tokens now, either because another caller renewed it meanwhile
// or because refreshAccessToken() just did.
QCoro::Task<bool> renewSessionAfterRefusal(QString operationName, quint64 generationAtCall);

quint64 currentSessionGeneration();

// Runs the operation; when it fails with an authorisation failure, renews the
// session and runs it once more from the start. The repeat's failure, a failed
// renewal's original failure, and every other failure reach the caller unchanged.
//
// Keep the returned task in a variable before awaiting it: GCC 12 destroys a lambda
// that is a temporary inside a co_await expression twice.
//   auto rows = withAuthRetry<Json>("fetchCategories", [=] { return client.from(...).execute(); });
//   co_return co_await rows;
template <typename T>
QCoro::Task<T> withAuthRetry(QString operationName, std::function<QCoro::Task<T>()> operation,
                             AuthFailureText match = AuthFailureText::Either)
{
    const quint64 generation = currentSessionGeneration();
    std::exception_ptr refusal;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await operation();
            co_return;
        } else {
            co_return co_await operation();
        }
    } catch (const std::exception &error) {
        if (!isAuthorisationFailure(error, match))
            throw;
        refusal = std::current_exception();
    }
    if (!co_await renewSessionAfterRefusal(operationName, generation))
        std::rethrow_exception(refusal);
    if constexpr (std::is_void_v<T>)
        co_await operation();
    else
        co_return co_await operation();
}

} // namespace orvek
