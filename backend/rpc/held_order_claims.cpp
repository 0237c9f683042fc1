/*
 * Lets a session claim a held order, give it back, or list the orders other sessions have open.
 * The whole state is three columns of held_bills: the session, the member and the time of the
 * claim. Claiming and giving back are single conditional updates, so testing the holder and
 * changing it are one step. A claim lapses without any write, simply by its time falling behind
 * heldOrderClaimCutoff, which the claim and the list both use.
 */
#include "backend/rpc/held_order_claims.h"

#include "backend/backend_config.h"
#include "backend/http/api_error.h"
#include "backend/rights/held_bill_rules.h"
#include "backend/rights/member_access.h"
#include "backend/schema/value_codec.h"

namespace orvek::backend::rpc {

namespace {

using json = nlohmann::ordered_json;

struct HeldOrderClaimArguments
{
    std::string storeId;
    std::string heldOrderId;
    std::string session;
};

// Refuses a request without an order id or a session before any claim is touched. The empty
// session must not get through, since the updates match claims by session id.
HeldOrderClaimArguments heldOrderClaimArguments(const CallContext &ctx)
{
    const std::string &storeId = ctx.ownStore();
    const json id = ctx.body.value("p_held_order_id", json());
    if (!id.is_string() || id.get<std::string>().empty())
        throw ApiError(400, "22023", "p_held_order_id is required");
    // Every signed-in session has an id; a token without one cannot hold an order.
    if (ctx.caller.sessionId.empty())
        throw ApiError(403, "42501", "a held order is opened by a signed-in terminal");
    return {storeId, id.get<std::string>(), ctx.caller.sessionId};
}

// Reads the row as it stands after the update, so the answer names the real holder whether or not
// the claim succeeded.
json heldOrderClaimAnswer(const CallContext &ctx, const HeldOrderClaimArguments &a)
{
    const auto rows = ctx.db.query(
        "SELECT h.claimed_by_session = ? AS ours, h.claimed_by_member_id, m.display_name FROM held_bills h "
        "LEFT JOIN store_members m ON m.id = h.claimed_by_member_id AND m.store_id = h.store_id "
        "WHERE h.id = ? AND h.store_id = ?",
        {a.session, a.heldOrderId, a.storeId});
    json answer{{"held_order_id", a.heldOrderId}};
    if (rows.empty()) {
        // "closed": the order ended (paid, cleared, merged); "gone": this backend
        // never had it, or no longer knows.
        const bool closed = !ctx.db.query("SELECT 1 FROM held_bill_closures WHERE id = ? AND store_id = ?",
                                          {a.heldOrderId, a.storeId})
                                 .empty();
        answer["state"] = closed ? "closed" : "gone";
        answer["holder_member_id"] = nullptr;
        answer["holder_name"] = nullptr;
    } else {
        const json &row = rows.front();
        // The SQL comparison gives 1 only when the stored session is the caller's. A NULL session
        // compares as NULL, which does not count as ours.
        answer["state"] = row.value("ours", json(0)) == json(1) ? "claimed" : "taken";
        answer["holder_member_id"] = row.value("claimed_by_member_id", json());
        answer["holder_name"] = row.value("display_name", json());
    }
    answer["lease_seconds"] = ctx.config.heldOrderLeaseSeconds;
    return answer;
}

} // namespace

CallResult claimHeldOrder(CallContext &ctx)
{
    const HeldOrderClaimArguments a = heldOrderClaimArguments(ctx);
    const json member = ctx.caller.memberId.empty() ? json(nullptr) : json(ctx.caller.memberId);
    // Only a JSON true asks for a takeover, so 1 or "true" does not. Without a member or the
    // right, the request goes on as an ordinary claim instead of being refused.
    const bool takeOver = ctx.body.value("p_take_over", json()) == json(true) && ctx.member
                          && ctx.member->holds("pos.unlock_table");
    // The last condition needs both the takeover flag and a table lock held by this member,
    // compared without letter case. A null member matches no lock, because a comparison with NULL
    // is never true. A renewal passes through the same update and moves claimed_at forward.
    ctx.db.query(
        "UPDATE held_bills SET claimed_by_session = ?, claimed_by_member_id = ?, claimed_at = ? "
        "WHERE id = ? AND store_id = ? AND (claimed_by_session IS NULL OR claimed_by_session = ? "
        "OR claimed_at IS NULL OR claimed_at < ? OR (? AND EXISTS ("
        "SELECT 1 FROM restaurant_tables t WHERE t.store_id = held_bills.store_id "
        "AND t.id = json_extract(held_bills.data, '$.table_id') AND lower(t.locked_by_member_id) = lower(?))))",
        {a.session, member, schema::nowTimestamp(), a.heldOrderId, a.storeId, a.session,
         rights::heldOrderClaimCutoff(ctx.config), takeOver ? 1 : 0, member});
    return CallResult::ok(json::array({heldOrderClaimAnswer(ctx, a)}));
}

CallResult giveBackHeldOrder(CallContext &ctx)
{
    const HeldOrderClaimArguments a = heldOrderClaimArguments(ctx);
    // The session condition keeps a terminal from releasing an order that another has since
    // claimed.
    ctx.db.query("UPDATE held_bills SET claimed_by_session = NULL, claimed_by_member_id = NULL, claimed_at = NULL "
                 "WHERE id = ? AND store_id = ? AND claimed_by_session = ?",
                 {a.heldOrderId, a.storeId, a.session});
    // This counts the rows of the update just above, so no other write may come between them.
    const bool givenBack = ctx.db.changes() > 0;
    return CallResult::ok(json::array({json{{"held_order_id", a.heldOrderId}, {"given_back", givenBack}}}));
}

CallResult heldOrdersOpenElsewhere(CallContext &ctx)
{
    const std::string &storeId = ctx.ownStore();
    // A claim made exactly at the cutoff is still listed here, matching the strict "before" test
    // in claimHeldOrder. One without a time is left out, as it is free to claim.
    const auto rows = ctx.db.query(
        "SELECT h.id AS held_order_id, h.claimed_by_member_id AS holder_member_id, m.display_name AS holder_name "
        "FROM held_bills h LEFT JOIN store_members m ON m.id = h.claimed_by_member_id AND m.store_id = h.store_id "
        "WHERE h.store_id = ? AND h.status = 'active' AND h.claimed_by_session IS NOT NULL "
        "AND h.claimed_by_session <> ? AND h.claimed_at >= ? ORDER BY h.id",
        {storeId, ctx.caller.sessionId, rights::heldOrderClaimCutoff(ctx.config)});
    json answer = json::array();
    for (const auto &row : rows)
        answer.push_back(row);
    return CallResult::ok(std::move(answer));
}

} // namespace orvek::backend::rpc
