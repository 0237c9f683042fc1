#include "backend/rights/held_bill_rules.h"

#include "backend/backend_config.h"
#include "backend/db/database.h"
#include "backend/rights/member_access.h"
#include "backend/rights/table_gate.h"
#include "backend/schema/value_codec.h"

namespace orvek::backend::rights {

namespace {

using Json = nlohmann::ordered_json;

std::string heldBillText(const Json &value)
{
    return value.is_string() ? value.get<std::string>() : std::string();
}

// The table an order's data names ("" for none), from the stored text of "data".
std::string heldBillTable(const Json &storedData)
{
    const Json data = schema::storedJson(storedData);
    return data.is_object() ? heldBillText(data.value("table_id", Json())) : std::string();
}

void keepOneOpenOrderPerTable(const RowChange &change, MemberAccess &member)
{
    const auto *data = change.change("data");
    if (!data)
        return;
    const std::string table = heldBillTable(data->after);
    if (table.empty() || (change.operation == Operation::Update && table == heldBillTable(change.before.value("data", Json()))))
        return;
    std::string id = heldBillText(change.before.value("id", Json()));
    if (const auto *key = change.change("id"))
        id = heldBillText(key->after);
    const auto others = member.database().query(
        "SELECT 1 FROM held_bills WHERE store_id = ? AND status = 'active' AND id <> ? "
        "AND json_extract(data, '$.table_id') = ? LIMIT 1",
        {member.caller().storeId, id, table});
    if (!others.empty())
        throw ApiError(409, "P0001", "table_has_open_order",
                       "the table has an open order already: open it from the table board");
}

void keepToTheHolder(const RowChange &change, MemberAccess &member)
{
    const std::string id = heldBillText(change.before.value("id", Json()));
    // Handing a table's orders over is part of taking the table over (a right of
    // its own): the order itself comes along only by a claim.
    const bool handingOver = change.operation == Operation::Update && change.changes.size() == 1
                             && change.change("user_id");
    if (id.empty() || handingOver)
        return;
    const auto holder = heldOrderHolderBesides(member.database(), member.caller().storeId, id,
                                               member.caller().sessionId, heldOrderClaimCutoff(member.config()));
    if (holder)
        throw heldOrderTaken(*holder);
}

} // namespace

std::string heldOrderClaimCutoff(const BackendConfig &config)
{
    return schema::timestampSecondsAgo(config.heldOrderLeaseSeconds);
}

std::optional<HeldOrderHolder> heldOrderHolderBesides(db::Database &db, const std::string &storeId,
                                                      const std::string &heldOrderId, const std::string &sessionId,
                                                      const std::string &cutoff)
{
    const auto rows = db.query(
        "SELECT h.claimed_by_member_id, m.display_name FROM held_bills h "
        "LEFT JOIN store_members m ON m.id = h.claimed_by_member_id AND m.store_id = h.store_id "
        "WHERE h.id = ? AND h.store_id = ? AND h.claimed_by_session IS NOT NULL AND h.claimed_by_session <> ? "
        "AND h.claimed_at >= ?",
        {heldOrderId, storeId, sessionId, cutoff});
    if (rows.empty())
        return std::nullopt;
    return HeldOrderHolder{rows.front().value("claimed_by_member_id", Json()), rows.front().value("display_name", Json())};
}

ApiError heldOrderTaken(const HeldOrderHolder &holder)
{
    return ApiError(409, "P0001", "held_order_taken", holder.memberId, holder.name);
}

void guardHeldBill(const RowChange &change, MemberAccess &member)
{
    if (change.operation != Operation::Insert)
        keepToTheHolder(change, member);
    if (change.operation != Operation::Delete)
        keepOneOpenOrderPerTable(change, member);
}

} // namespace orvek::backend::rights
