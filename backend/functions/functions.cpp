#include "backend/functions/signin_functions.h"
#include "backend/rpc/registry.h"

namespace orvek::backend::functions {

// Each server function lives in its own file and is listed here.
void registerFunctions(rpc::Registry &registry)
{
    registry.add("login_with_pin", loginWithPin, /*anonymous=*/true);
    registry.add("send_otp", sendOtp, /*anonymous=*/true);
    registry.add("get_store", getStore);
}

} // namespace orvek::backend::functions
