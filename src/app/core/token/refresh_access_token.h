#pragma once

#include <QCoroTask>

namespace orvek {

// New access and refresh tokens for the session, stored in the secure store;
// true on success. Never raises: failures are logged and reported.
QCoro::Task<bool> refreshAccessToken();

// Keeps the stored tokens in step whenever the backend client renews its session
// by itself (shortly before the access token expires), so the next start restores
// from a refresh token that has not been spent. Call once after the client exists.
void keepStoredTokensInStep();

} // namespace orvek
