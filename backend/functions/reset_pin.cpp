#include "backend/auth/pin_attempts.h"
#include "backend/auth/pin_hash.h"
#include "backend/auth/sessions.h"
#include "backend/functions/signup_functions.h"
#include "backend/functions/signup_inputs.h"

#include <QDateTime>

namespace orvek::backend::functions {

// Only a session that has just passed "verify_reset_otp" may change the PIN, and only once.
rpc::CallResult resetPin(rpc::CallContext &context)
{
    const auto grant = context.db.query("SELECT phone FROM auth_pin_resets WHERE user_id = ? AND used = 0 AND expires_at > ?",
                                        {context.caller.userId, QDateTime::currentSecsSinceEpoch()});
    if (context.caller.userId.empty() || grant.empty())
        return rpc::CallResult::with(401, {{"success", false}, {"message", "Verify the reset OTP first"}});
    const std::string pin = bodyText(context.body, "new_pin");
    if (!auth::isWellFormedPin(pin))
        return rpc::CallResult::with(400, {{"success", false}, {"message", "PIN must be 6 digits"}});

    const std::string phone = grant.front()["phone"].get<std::string>();
    const std::string hash = auth::hashPin(pin);
    for (const auto &member : context.db.query("SELECT id, phone FROM store_members WHERE phone IS NOT NULL")) {
        if (member["phone"].is_string() && auth::normalizePhone(member["phone"].get<std::string>()) == phone)
            context.db.query("UPDATE store_members SET pin_hash = ? WHERE id = ?", {hash, member["id"]});
    }
    context.db.query("UPDATE auth_pin_resets SET used = 1 WHERE user_id = ?", {context.caller.userId});
    auth::clearPinFailures(context.db, phone);
    return rpc::CallResult::ok({{"success", true}, {"message", "PIN updated"}});
}

} // namespace orvek::backend::functions
