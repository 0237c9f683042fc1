#include "backend/auth/sign_in_gate.h"
#include "backend/members/member_calls.h"
#include "backend/members/member_rules.h"
#include "backend/rights/member_rank.h"

namespace orvek::backend::members {

rpc::CallResult signOutMember(rpc::CallContext &context)
{
    const nlohmann::ordered_json member =
        requireMemberOf(context.db, context.ownStore(), textParam(context.body, "member_id"));
    const std::string memberId = member["id"].get<std::string>();
    // Ending the sessions of a member is a way to stop their work: only those
    // who rank at least as high.
    rights::requireMayManageMember(*context.member, member, "sign the member out");
    endSessionsOf(context.db, memberId);
    auth::SignInGate::endTerminalsOf(context.db, memberId);
    return rpc::CallResult::ok({{"success", true}, {"member_id", memberId}});
}

} // namespace orvek::backend::members
