/*
 * Issues a sign-up code, but only for a number that no active store member has; a number already
 * in use gets a 409.
 */
#include "backend/functions/signup_functions.h"
#include "backend/functions/signup_inputs.h"

namespace orvek::backend::functions {

rpc::CallResult sendSignupOtp(rpc::CallContext &context)
{
    const auto phone = phoneDigits(bodyText(context.body, "mobile_number"));
    if (!phone)
        return invalidPhone();
    if (isRegisteredPhone(context.db, *phone))
        return rpc::CallResult::with(409, {{"success", false},
                                           {"message", "This mobile number is already registered. Please sign in."}});
    // verifySignupOtp checks the code under this same purpose, "signup", so the two must change
    // together.
    context.otp.issue(context.db, *phone, "signup");
    return rpc::CallResult::ok({{"success", true}, {"message", "OTP sent"}});
}

} // namespace orvek::backend::functions
