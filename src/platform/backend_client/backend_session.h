#pragma once

#include "json/ordered_json.h"

#include <QString>
#include <optional>

namespace orvek {

// A signed-in session as the auth service hands it out.
struct BackendSession
{
    QString accessToken;
    QString refreshToken;
    QString tokenType;
    qint64 expiresAt = 0; // seconds since the epoch; 0 when the answer named no expiry
    Json user;

    // Raises AuthException when either token is missing or not a text.
    static BackendSession fromJson(const Json &answer);
    bool expiresWithin(qint64 seconds) const;
};

struct AuthResponse
{
    std::optional<BackendSession> session;
    Json user;
};

} // namespace orvek
