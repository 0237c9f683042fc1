#pragma once

#include "backend/rpc/registry.h"

namespace orvek::backend::functions {

// "login_with_pin": {"mobile_number", "pin", "device_token"} → a session, the
// member's stores and the terminal's device token (auth/sign_in_gate.h). Runs
// outside any transaction (rpc::Registry::addSignIn).
rpc::CallResult loginWithPin(rpc::CallContext &context);
// "send_otp": {"mobile_number"} → a code for the auth service's phone verify.
rpc::CallResult sendOtp(rpc::CallContext &context);
// "get_store" (GET): the caller's store profile.
rpc::CallResult getStore(rpc::CallContext &context);

} // namespace orvek::backend::functions
