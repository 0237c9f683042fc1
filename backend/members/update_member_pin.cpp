/*
 * Gives a member of the caller's store a new PIN. The member must exist, the caller must rank high
 * enough and the PIN must be free before anything is written; then the PIN is stored, the row's
 * time is updated and the member's sessions end.
 */
#include "backend/auth/member_pins.h"
#include "backend/members/member_calls.h"
#include "backend/members/member_rules.h"
#include "backend/rest/table_api.h"
#include "backend/rights/member_rank.h"
#include "backend/schema/value_codec.h"
#include "json/ordered_json.h"

namespace orvek::backend::members {

rpc::CallResult updateMemberPin(rpc::CallContext &context)
{
    const std::string &storeId = context.ownStore();
    const nlohmann::ordered_json member = requireMemberOf(context.db, storeId, textParam(context.body, "member_id"));
    const std::string memberId = member["id"].get<std::string>();
    // A new PIN is a way into the member's session: only those who rank at least as high.
    rights::requireMayManageMember(*context.member, member, "change the PIN");
    const std::string pin = textParam(context.body, "pin");
    requireWellFormedPin(pin);
    const QByteArray &secret = context.config.pinLookupSecret;
    // Passing memberId leaves the member's own current PIN out of the search, so setting the same
    // PIN again is no clash.
    requirePinFreeUnderPhone(context.db, secret, signInPhone(context.db, storeId), pin, memberId);

    auth::setMemberPin(context.db, memberId, pin);
    rest::updateRows(context, "store_members", {{"updated_at", schema::nowTimestamp()}},
                     rest::queryOf({{"id", rest::equalTo(memberId)}}));
    // This holds for callers changing their own PIN too: they have to sign in again.
    endSessionsOf(context.db, memberId);
    return rpc::CallResult::ok({{"success", true}, {"member_id", memberId}});
}

} // namespace orvek::backend::members
