#include "backend/auth/pin_hash.h"
#include "backend/members/member_calls.h"
#include "backend/members/member_rules.h"
#include "backend/schema/value_codec.h"

namespace orvek::backend::members {

rpc::CallResult updateMemberPin(rpc::CallContext &context)
{
    const std::string &storeId = context.caller.storeId;
    const nlohmann::ordered_json member = requireMemberOf(context.db, storeId, textParam(context.body, "member_id"));
    const std::string memberId = member["id"].get<std::string>();
    const std::string pin = textParam(context.body, "pin");
    requireWellFormedPin(pin);
    requirePinFreeUnderPhone(context.db, signInPhone(context.db, storeId), pin, memberId);

    context.db.query("UPDATE store_members SET pin_hash = ?, updated_at = ? WHERE id = ? AND store_id = ?",
                     {auth::hashPin(pin), schema::nowTimestamp(), memberId, storeId});
    endSessionsOf(context.db, memberId);
    return rpc::CallResult::ok({{"success", true}, {"member_id", memberId}});
}

} // namespace orvek::backend::members
