#include "backend/auth/otp_store.h"
#include "backend/auth/sessions.h"
#include "backend/functions/signin_functions.h"

namespace orvek::backend::functions {

using json = nlohmann::ordered_json;

// The code goes to the auth service's phone verify (type "sms"), from the one OTP
// store, so "/auth/v1/verify" accepts exactly the codes sent here.
rpc::CallResult sendOtp(rpc::CallContext &context)
{
    const auto it = context.body.find("mobile_number");
    const std::string raw = it != context.body.end() && it->is_string() ? it->get<std::string>() : std::string();
    const std::string phone = auth::normalizePhone(raw);
    if (phone.size() < 6 || phone.size() > 15)
        return rpc::CallResult::with(400, {{"success", false}, {"message", "Enter a valid mobile number"}});

    bool registered = false;
    for (const auto &row : context.db.query("SELECT phone FROM store_members WHERE phone IS NOT NULL AND is_active = 1")) {
        if (row["phone"].is_string() && auth::normalizePhone(row["phone"].get<std::string>()) == phone) {
            registered = true;
            break;
        }
    }
    if (!registered)
        return rpc::CallResult::with(404, {{"success", false}, {"message", "Mobile number is not registered"}});

    context.otp.issue(context.db, phone, "sms");
    return rpc::CallResult::ok({{"success", true}, {"message", "OTP sent"}});
}

} // namespace orvek::backend::functions
