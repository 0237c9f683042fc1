#pragma once

#include "backend/rpc/registry.h"

namespace orvek::backend::functions {

// "send_signup_otp": {"mobile_number"} → a sign-up code for a number no store uses yet.
rpc::CallResult sendSignupOtp(rpc::CallContext &context);
// "verify_otp": {"mobile_number", "otp"} → a session for the verified number.
rpc::CallResult verifySignupOtp(rpc::CallContext &context);
// "onboard_new_store": the verified owner's new store, ready to sell.
rpc::CallResult onboardNewStore(rpc::CallContext &context);
// "send_reset_otp": {"mobile_number"} → a PIN reset code for a registered number.
rpc::CallResult sendResetOtp(rpc::CallContext &context);
// "verify_reset_otp": {"mobile_number", "otp"} → a session allowed to change the PIN.
rpc::CallResult verifyResetOtp(rpc::CallContext &context);
// "resetPin": {"new_pin"} with the session of verify_reset_otp.
rpc::CallResult resetPin(rpc::CallContext &context);
// How long a verified reset code lets its session change the PIN.
inline constexpr std::int64_t kPinResetWindowSeconds = 10 * 60;
// "delete_account": {"phone", "dryRun"} → every store the verified owner owns, gone.
rpc::CallResult deleteAccount(rpc::CallContext &context);

} // namespace orvek::backend::functions
