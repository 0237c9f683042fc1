#pragma once

#include "backend/auth/otp_store.h"
#include "backend/backend_config.h"
#include "backend/db/database.h"
#include "backend/http/http_types.h"

namespace orvek::backend::auth {

// /auth/v1/<endpoint>: "token" (refresh-token grant), "logout", "verify"
// (phone OTP, type "sms") and "user". Errors in the auth service's shape:
// {"code", "error_code", "msg", "error", "error_description"}.
HttpResponse handleAuth(db::Database &db, const BackendConfig &config, OtpStore &otp, const HttpRequest &request,
                        const QString &endpoint);

} // namespace orvek::backend::auth
