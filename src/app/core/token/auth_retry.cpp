/*
 * Decides whether a failed backend call was refused for authorisation and, if so, gets the session
 * renewed so that the call can be repeated.
 */
#include "core/token/auth_retry.h"

#include "core/token/refresh_access_token.h"
#include "platform/backend_client/backend_client.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcRefreshToken)

namespace orvek {

namespace {

bool mentions(const QString &text, AuthFailureText match)
{
    const QString lower = text.toLower();
    return lower.contains(QStringLiteral("401")) ||
           (match == AuthFailureText::Either && lower.contains(QStringLiteral("unauthorized")));
}

} // namespace

bool isAuthorisationFailure(const std::exception &error, AuthFailureText match)
{
    // A 401 status counts whatever the text says; the text match catches refusals that carry
    // another status.
    if (const auto *table = dynamic_cast<const PostgrestException *>(&error))
        return table->status() == 401 || mentions(table->message(), match);
    if (const auto *function = dynamic_cast<const FunctionException *>(&error))
        return function->status() == 401 || mentions(function->reasonPhrase(), match);
    if (const auto *storage = dynamic_cast<const StorageException *>(&error))
        return storage->status() == 401 || mentions(storage->toString(), match);
    return false;
}

quint64 currentSessionGeneration()
{
    // The 0 lets a generation be read before the client exists.
    return BackendClient::isInitialized() ? BackendClient::instance().auth().sessionGeneration() : 0;
}

QCoro::Task<bool> renewSessionAfterRefusal(QString operationName, quint64 generationAtCall)
{
    // Calls refused together must not each renew: if two start under generation 5 and the first
    // one's renewal moves it to 6, the second finds 6 != 5 and repeats at once.
    if (currentSessionGeneration() != generationAtCall) {
        qCDebug(lcRefreshToken).noquote() << operationName << "repeats with the session renewed meanwhile.";
        co_return true;
    }
    qCDebug(lcRefreshToken).noquote() << operationName << "was refused for authorisation; refreshing the token.";
    co_return co_await refreshAccessToken();
}

} // namespace orvek
