/*
 * Exchanges a correct reset code for a session and records that its user may change the PIN for a
 * limited time. The code is checked before anything is issued, so a wrong or expired one leaves
 * neither a session nor a reset row.
 */
#include "backend/auth/sessions.h"
#include "backend/functions/signup_functions.h"
#include "backend/functions/signup_inputs.h"
#include "backend/wall_clock.h"

namespace orvek::backend::functions {

rpc::CallResult verifyResetOtp(rpc::CallContext &context)
{
    const auto phone = phoneDigits(bodyText(context.body, "mobile_number"));
    const std::string code = bodyText(context.body, "otp");
    if (!phone)
        return invalidPhone();
    if (const auto check = context.otp.verify(context.db, *phone, "reset_pin", code); check != auth::OtpCheck::Ok)
        return otpRefusal(check);
    const auth::IssuedSession session =
        auth::issueSession(context.db, context.config, auth::SessionSubject{.phone = *phone});
    const std::string userId = session.user.value("id", std::string());
    // The row starts unused and ends 600 seconds from now: verified at second 1000, it expires at
    // 1600. Replacing lets a repeated reset start a new window where an earlier row has the same
    // key.
    context.db.query("INSERT OR REPLACE INTO auth_pin_resets (user_id, phone, expires_at, used) VALUES (?, ?, ?, 0)",
                     {userId, *phone, context.clock.secondsSinceEpoch() + kPinResetWindowSeconds});
    return rpc::CallResult::ok({{"message", "OTP verified"},
                                {"access_token", session.accessToken},
                                {"refresh_token", session.refreshToken},
                                {"user", session.user}});
}

} // namespace orvek::backend::functions
