#include "backend/functions/signin_functions.h"
#include "backend/functions/signup_functions.h"
#include "backend/rpc/registry.h"

#include "backend/functions/create_bill_and_render.h"
#include "backend/functions/kot_and_render.h"
#include "backend/functions/render_print_v2.h"

namespace orvek::backend::functions {

// Each server function lives in its own file and is listed here.
void registerFunctions(rpc::Registry &registry)
{
    registry.add("create_bill_and_render", createBillAndRender);
    registry.add("render_print_v2", renderPrintV2);
    registry.add("kot_and_render", kotAndRender);
    registry.add("login_with_pin", loginWithPin, /*anonymous=*/true);
    registry.add("send_otp", sendOtp, /*anonymous=*/true);
    registry.add("get_store", getStore);
    registry.add("send_signup_otp", sendSignupOtp, /*anonymous=*/true);
    registry.add("verify_otp", verifySignupOtp, /*anonymous=*/true);
    registry.add("onboard_new_store", onboardNewStore);
    registry.add("send_reset_otp", sendResetOtp, /*anonymous=*/true);
    registry.add("verify_reset_otp", verifyResetOtp, /*anonymous=*/true);
    registry.add("resetPin", resetPin);
    registry.add("delete_account", deleteAccount);
}

} // namespace orvek::backend::functions
