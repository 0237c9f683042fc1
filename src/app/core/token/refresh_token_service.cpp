/*
 * Reads the stored refresh token, has the client's auth object exchange it, and writes the new
 * pair back to the secure store. Each step needs the one before, and a step that yields nothing
 * ends the run with false. Exceptions become false as well, so a caller only has to test the
 * result.
 */
#include "core/token/refresh_token_service.h"

#include "core/storages/secure_storage.h"
#include "core/utils/api_list.h"
#include "platform/backend_client/backend_client.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcRefreshToken, "orvek.token")

namespace orvek {

HeaderList RefreshTokenService::headers()
{
    return {{"apikey", ApiList::supabaseApiKey().toUtf8()}, {"Content-Type", "application/json"}};
}

QCoro::Task<bool> RefreshTokenService::refreshToken()
{
    try {
        const std::optional<QString> stored = co_await SecureStorage::getRefreshToken();
        if (!stored) {
            qCInfo(lcRefreshToken) << "No refresh token found in storage.";
            co_return false;
        }
        std::optional<BackendSession> session;
        // Refusals are caught apart from the outer handler so that they can be logged by status;
        // status 0 gives false without a log line here.
        try {
            session = (co_await BackendClient::instance().auth().refreshSession(*stored, headers())).session;
        } catch (const AuthException &refusal) {
            // A 200 whose body lacks a token is reported by the session parser with status 200.
            if (refusal.status() == 200)
                qCInfo(lcRefreshToken) << "New tokens were not found in the response.";
            else if (refusal.status() != 0)
                qCInfo(lcRefreshToken).noquote() << "Failed to refresh token: " + QString::fromUtf8(refusal.body());
            co_return false;
        }
        if (!session)
            co_return false;
        // A save that throws also gives false, although the exchange itself has succeeded by then.
        co_await SecureStorage::saveAccessToken(session->accessToken);
        co_await SecureStorage::saveRefreshToken(session->refreshToken);
        co_return true;
    } catch (...) {
        co_return false;
    }
}

} // namespace orvek
