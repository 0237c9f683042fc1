#include "backend/auth/member_pins.h"
#include "backend/auth/pin_attempts.h"
#include "backend/auth/pin_hash.h"
#include "backend/auth/sessions.h"
#include "backend/auth/sign_in_gate.h"
#include "backend/functions/signup_functions.h"
#include "backend/functions/signup_inputs.h"
#include "backend/wall_clock.h"
#include "json/json_read.h"

#include <algorithm>

namespace orvek::backend::functions {

// Only a session that has just passed "verify_reset_otp" may change the PIN, and only once.
rpc::CallResult resetPin(rpc::CallContext &context)
{
    // A grant that ends further off than its window was made before the clock
    // went back: it counts as made now, and keeps that end from then on.
    const std::int64_t now = context.clock.secondsSinceEpoch();
    context.db.query("UPDATE auth_pin_resets SET expires_at = ? WHERE user_id = ? AND expires_at > ?",
                     {now + kPinResetWindowSeconds, context.caller.userId, now + kPinResetWindowSeconds});
    const auto grant = context.db.query("SELECT phone FROM auth_pin_resets WHERE user_id = ? AND used = 0 AND expires_at > ?",
                                        {context.caller.userId, now});
    if (context.caller.userId.empty() || grant.empty())
        return rpc::CallResult::with(401, {{"success", false}, {"message", "Verify the reset OTP first"}});
    const std::string pin = bodyText(context.body, "new_pin");
    if (!auth::isWellFormedPin(pin))
        return rpc::CallResult::with(400, {{"success", false}, {"message", "PIN must be 6 digits"}});

    // The code went to the phone, which is the owner's: staff members who sign in
    // with the store's phone keep their own PINs. A phone no owner signs in with
    // is a member's own.
    const std::string phone = grant.front()["phone"].get<std::string>();
    std::vector<std::string> owners;
    std::vector<std::string> others;
    for (const auto &member : context.db.query("SELECT id, phone, is_owner FROM store_members WHERE phone IS NOT NULL")) {
        if (auth::normalizePhone(jsonString(member, "phone")) != phone)
            continue;
        (member["is_owner"] == 1 ? owners : others).push_back(jsonString(member, "id"));
    }
    const std::vector<std::string> &reset = owners.empty() ? others : owners;
    // Sign-in tells members apart by their PINs alone.
    for (const auto &holder : auth::membersWithPin(context.db, context.config.pinLookupSecret, phone, pin,
                                                   auth::HashChecks::EveryMember))
        if (std::find(reset.begin(), reset.end(), jsonString(holder, "id")) == reset.end())
            return rpc::CallResult::with(409, {{"success", false},
                                               {"message", "Another member who signs in with this phone has that PIN"}});
    for (const std::string &id : reset)
        auth::setMemberPin(context.db, id, pin);
    context.db.query("UPDATE auth_pin_resets SET used = 1 WHERE user_id = ?", {context.caller.userId});
    // The phone is proven: its owner may sign in on a new terminal at once.
    auth::clearPinFailures(context.db, auth::SignInGate::newTerminalsBucket(phone));
    return rpc::CallResult::ok({{"success", true}, {"message", "PIN updated"}});
}

} // namespace orvek::backend::functions
