#pragma once

#include "backend/backend_config.h"
#include "backend/db/database.h"
#include "json/ordered_json.h"

#include <string>

namespace orvek::backend::auth {

// Whom a session is for. userId is the auth user (created from the phone when
// empty and a phone is given); storeId/memberId/roleId put the member's
// store into the access token, which is what confines every request.
struct SessionSubject
{
    std::string userId;
    std::string phone;
    std::string memberId;
    std::string storeId;
    std::string roleId;
};

struct IssuedSession
{
    std::string accessToken;
    std::string refreshToken;
    int expiresIn = 3600;
    std::int64_t expiresAt = 0;
    nlohmann::ordered_json user;

    // The auth service's session answer: access_token, token_type, expires_in,
    // expires_at, refresh_token, user.
    nlohmann::ordered_json toJson() const;
};

constexpr int kAccessTokenSeconds = 3600;

// Finds the auth user with this phone (digits compared) or creates one.
std::string ensureUser(db::Database &db, const std::string &phone);
nlohmann::ordered_json userJson(db::Database &db, const std::string &userId);

// Starts a session: access token (HS256, 1 h) plus a single-use refresh token.
IssuedSession issueSession(db::Database &db, const BackendConfig &config, SessionSubject subject);

enum class RefreshOutcome { Ok, NotFound, AlreadyUsed, Revoked };
struct RefreshResult
{
    RefreshOutcome outcome = RefreshOutcome::NotFound;
    IssuedSession session;
};
// Spends a refresh token and hands out the next pair of the same session.
RefreshResult refreshSession(db::Database &db, const BackendConfig &config, const std::string &refreshToken);

// Ends a session (or every session of its user): its refresh tokens stop working.
void revokeSession(db::Database &db, const std::string &sessionId, bool allOfUser);

// Digits only, so "+91 98765 43210" and "919876543210" are the same phone.
std::string normalizePhone(const std::string &phone);

} // namespace orvek::backend::auth
