#pragma once

#include "backend/rpc/registry.h"

namespace orvek::backend::functions {

// "login_with_pin": {"mobile_number", "pin"} → a session and the member's stores.
rpc::CallResult loginWithPin(rpc::CallContext &context);
// "send_otp": {"mobile_number"} → a code for the auth service's phone verify.
rpc::CallResult sendOtp(rpc::CallContext &context);
// "get_store" (GET): the caller's store profile.
rpc::CallResult getStore(rpc::CallContext &context);

} // namespace orvek::backend::functions
