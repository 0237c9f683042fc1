#pragma once

#include "platform/backend_client/http_exchange.h"

#include <QCoroTask>

namespace orvek {

// Exchanges the stored refresh token for a new pair. The exchange goes through the
// backend client's own session, so the client's later calls carry the new access
// token, and a refresh already in flight is joined rather than repeated (a rotating
// refresh token must never be spent twice). The new pair is then stored.
class RefreshTokenService
{
public:
    // true when new tokens were stored; never raises.
    QCoro::Task<bool> refreshToken();

    // "apikey" (the configured refresh key) and "Content-Type".
    static HeaderList headers();
};

} // namespace orvek
