/*
 * Issues a PIN reset code, but only for a number that an active store member already has.
 */
#include "backend/functions/signup_functions.h"
#include "backend/functions/signup_inputs.h"

namespace orvek::backend::functions {

rpc::CallResult sendResetOtp(rpc::CallContext &context)
{
    const auto phone = phoneDigits(bodyText(context.body, "mobile_number"));
    if (!phone)
        return invalidPhone();
    if (!isRegisteredPhone(context.db, *phone))
        return rpc::CallResult::with(404, {{"success", false}, {"message", "Mobile number is not registered"}});
    // The purpose "reset_pin" has to match the one verifyResetOtp passes when it checks the code.
    context.otp.issue(context.db, *phone, "reset_pin");
    return rpc::CallResult::ok({{"success", true}, {"message", "OTP sent"}});
}

} // namespace orvek::backend::functions
