#include "backend/auth/sign_in_gate.h"
#include "backend/members/member_calls.h"
#include "backend/members/member_rules.h"
#include "backend/rest/table_api.h"
#include "backend/rights/member_access.h"
#include "backend/rights/member_rank.h"
#include "backend/rights/refusal.h"
#include "backend/schema/value_codec.h"
#include "json/ordered_json.h"

namespace orvek::backend::members {

namespace {

// The member's stored role (an id, or a role's code) is that role already.
bool holdsRole(db::Database &db, const std::string &storeId, const nlohmann::ordered_json &member,
               const std::string &roleId)
{
    const std::string stored = textParam(member, "role_id");
    if (stored.empty())
        return false;
    try {
        return resolveRole(db, storeId, stored) == roleId;
    } catch (const ApiError &) {
        return false;
    }
}

} // namespace

rpc::CallResult updateMemberInfo(rpc::CallContext &context)
{
    const std::string &storeId = context.ownStore();
    const nlohmann::ordered_json member = requireMemberOf(context.db, storeId, textParam(context.body, "member_id"));
    const std::string memberId = member["id"].get<std::string>();
    rights::requireMayManageMember(*context.member, member, "change the details");
    const std::string name = keptMemberName(textParam(context.body, "display_name"));
    const std::string roleId = resolveRole(context.db, storeId, textParam(context.body, "store_role_id"));
    if (!holdsRole(context.db, storeId, member, roleId)) {
        // Whoever holds the owner's role may do everything: moving the owner to
        // another role would make that role everything.
        if (member["is_owner"] == 1 && !textParam(member, "role_id").empty())
            throw rights::refusal("the store's owner keeps the owner's role");
        rights::requireMayHandOutRole(*context.member, roleId, "give a member this role");
    }

    const auto active = context.body.find("is_active");
    const bool isActive = active == context.body.end() || !active->is_boolean() || active->get<bool>();
    if (!isActive) {
        if (member["is_owner"] == 1)
            throw rights::refusal("nobody may deactivate the store's owner");
        if (memberId == context.caller.memberId)
            throw rights::refusal("nobody may deactivate their own membership");
    }
    // The screen always sends an empty code; it must not wipe the stored one.
    std::string code = textParam(context.body, "code");
    const nlohmann::ordered_json storedCode = code.empty() ? member["code"] : nlohmann::ordered_json(code);

    rest::updateRows(context, "store_members",
                     {{"display_name", name}, {"role_id", roleId}, {"code", storedCode}, {"is_active", isActive},
                      {"updated_at", schema::nowTimestamp()}},
                     rest::queryOf({{"id", rest::equalTo(memberId)}}));
    // A deactivated member's terminals are strangers again, even once reactivated.
    if (!isActive)
        auth::SignInGate::endTerminalsOf(context.db, memberId);
    return rpc::CallResult::ok({{"success", true}, {"member_id", memberId}});
}

} // namespace orvek::backend::members
