/*
 * Renews the session tokens on request, and copies tokens that the client renewed by itself into
 * the secure store. The first path awaits RefreshTokenService and passes on its result; the second
 * starts from the tokensRefreshed signal, with no caller waiting for it. Standard exceptions end
 * here in both, as a report or a warning.
 */
#include "core/token/refresh_access_token.h"

#include "core/exceptions/service_failure.h"
#include "core/storages/secure_storage.h"
#include "core/token/refresh_token_service.h"
#include "platform/backend_client/backend_client.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcRefreshToken)

namespace orvek {

QCoro::Task<bool> refreshAccessToken()
{
    try {
        RefreshTokenService service;
        if (co_await service.refreshToken()) {
            qCInfo(lcRefreshToken) << "Successfully refreshed access token.";
            co_return true;
        }
        qCInfo(lcRefreshToken) << "Failed to refresh access token.";
        co_return false;
    } catch (const std::exception &error) {
        reportServiceFailure(QStringLiteral("refreshAccessToken"), error);
        co_return false;
    }
}

namespace {

// Both tokens are taken by value because the coroutine can suspend at a save and go on after the
// signal handler has returned.
QCoro::Task<> storeSessionTokens(QString accessToken, QString refreshToken)
{
    try {
        co_await SecureStorage::saveAccessToken(accessToken);
        co_await SecureStorage::saveRefreshToken(refreshToken);
    } catch (const std::exception &error) {
        qCWarning(lcRefreshToken).noquote() << "Could not store the renewed tokens:" << error.what();
    }
}

} // namespace

void keepStoredTokensInStep()
{
    auto &auth = BackendClient::instance().auth();
    QObject::connect(&auth, &AuthClient::tokensRefreshed, &auth, [&auth] {
        // The task is not awaited, so storeSessionTokens has to catch its own failures; without a
        // current session the stored tokens stay as they are.
        if (const auto &session = auth.currentSession())
            storeSessionTokens(session->accessToken, session->refreshToken);
    });
}

} // namespace orvek
