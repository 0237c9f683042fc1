/*
 * Exchanges a correct sign-up code for a session tied to the phone number. The number must pass
 * the length check first, since both the code check and the session use its digits.
 */
#include "backend/auth/sessions.h"
#include "backend/functions/signup_functions.h"
#include "backend/functions/signup_inputs.h"

namespace orvek::backend::functions {

// The session proves the number and nothing more: it belongs to no store until
// onboarding creates one.
rpc::CallResult verifySignupOtp(rpc::CallContext &context)
{
    const auto phone = phoneDigits(bodyText(context.body, "mobile_number"));
    const std::string code = bodyText(context.body, "otp");
    if (!phone)
        return invalidPhone();
    if (const auto check = context.otp.verify(context.db, *phone, "signup", code); check != auth::OtpCheck::Ok)
        return otpRefusal(check);
    // Only the phone is filled in; the subject's other fields keep their defaults, so the session
    // names no store here.
    const auth::IssuedSession session =
        auth::issueSession(context.db, context.config, auth::SessionSubject{.phone = *phone});
    return rpc::CallResult::ok({{"message", "OTP verified"},
                                {"access_token", session.accessToken},
                                {"refresh_token", session.refreshToken},
                                {"user", session.user}});
}

} // namespace orvek::backend::functions
