#include "backend/rpc/held_order_claims.h"

#include "backend/http/api_error.h"

namespace orvek::backend::rpc {

namespace {

using json = nlohmann::ordered_json;

struct HeldOrderClaimArguments
{
    std::string storeId;
    std::string heldOrderId;
    std::string device;
};

HeldOrderClaimArguments heldOrderClaimArguments(const CallContext &ctx)
{
    const std::string &storeId = ctx.ownStore();
    const json id = ctx.body.value("p_held_order_id", json());
    const json device = ctx.body.value("p_device", json());
    if (!id.is_string() || id.get<std::string>().empty())
        throw ApiError(400, "22023", "p_held_order_id is required");
    if (!device.is_string() || device.get<std::string>().empty() || device.get<std::string>().size() > 200)
        throw ApiError(400, "22023", "p_device must be a non-empty text of at most 200 characters");
    return {storeId, id.get<std::string>(), device.get<std::string>()};
}

} // namespace

CallResult claimHeldOrder(CallContext &ctx)
{
    const HeldOrderClaimArguments a = heldOrderClaimArguments(ctx);
    const json member = ctx.caller.memberId.empty() ? json(nullptr) : json(ctx.caller.memberId);
    ctx.db.query(
        "UPDATE held_bills SET claimed_by_device = ?, claimed_by_member_id = ?, "
        "claimed_at = strftime('%Y-%m-%dT%H:%M:%f+00:00','now') "
        "WHERE id = ? AND store_id = ? AND (claimed_by_device IS NULL OR claimed_by_device = ? OR EXISTS ("
        "SELECT 1 FROM restaurant_tables t WHERE t.store_id = held_bills.store_id "
        "AND t.id = json_extract(held_bills.data, '$.table_id') AND t.locked_by_device = ?))",
        {a.device, member, a.heldOrderId, a.storeId, a.device, a.device});
    const auto rows = ctx.db.query(
        "SELECT h.claimed_by_device, h.claimed_by_member_id, m.display_name FROM held_bills h "
        "LEFT JOIN store_members m ON m.id = h.claimed_by_member_id AND m.store_id = h.store_id "
        "WHERE h.id = ? AND h.store_id = ?",
        {a.heldOrderId, a.storeId});
    json answer{{"held_order_id", a.heldOrderId}};
    if (rows.empty()) {
        answer["state"] = "gone";
        answer["holder_device"] = nullptr;
        answer["holder_member_id"] = nullptr;
        answer["holder_name"] = nullptr;
        return CallResult::ok(json::array({answer}));
    }
    const json &row = rows.front();
    const bool ours = row.value("claimed_by_device", json()) == json(a.device);
    answer["state"] = ours ? "claimed" : "taken";
    answer["holder_device"] = row.value("claimed_by_device", json());
    answer["holder_member_id"] = row.value("claimed_by_member_id", json());
    answer["holder_name"] = row.value("display_name", json());
    return CallResult::ok(json::array({answer}));
}

CallResult giveBackHeldOrder(CallContext &ctx)
{
    const HeldOrderClaimArguments a = heldOrderClaimArguments(ctx);
    ctx.db.query("UPDATE held_bills SET claimed_by_device = NULL, claimed_by_member_id = NULL, claimed_at = NULL "
                 "WHERE id = ? AND store_id = ? AND claimed_by_device = ?",
                 {a.heldOrderId, a.storeId, a.device});
    const bool givenBack = ctx.db.changes() > 0;
    return CallResult::ok(json::array({json{{"held_order_id", a.heldOrderId}, {"given_back", givenBack}}}));
}

} // namespace orvek::backend::rpc
