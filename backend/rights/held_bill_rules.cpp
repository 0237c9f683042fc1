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

// The row's id as the change leaves it ("" for a new row that names none yet).
std::string heldBillId(const RowChange &change)
{
    if (const auto *key = change.change("id"))
        return heldBillText(key->after);
    return heldBillText(change.before.value("id", Json()));
}

void keepOneOpenOrderPerTable(const RowChange &change, MemberAccess &member)
{
    const auto *data = change.change("data");
    if (!data)
        return;
    const std::string table = heldBillTable(data->after);
    if (table.empty() || (change.operation == Operation::Update && table == heldBillTable(change.before.value("data", Json()))))
        return;
    const std::string id = heldBillId(change);
    const auto others = member.database().query(
        "SELECT 1 FROM held_bills WHERE store_id = ? AND status = 'active' AND id <> ? "
        "AND json_extract(data, '$.table_id') = ? LIMIT 1",
        {member.caller().storeId, id, table});
    if (!others.empty())
        throw ApiError(409, "P0001", "table_has_open_order",
                       "the table has an open order already: open it from the table board");
}

// A column of the row as the change leaves it; `absent` for a new row that does not set it.
Json heldBillAfter(const RowChange &change, const char *column, const Json &absent)
{
    if (const auto *changed = change.change(column))
        return changed->after;
    return change.operation == Operation::Update ? change.before.value(column, Json()) : absent;
}

// The open order a row is, as far as its number goes: the context (mode and table)
// and the number; no number for a row that is not active or carries none.
struct HeldBillNumbering
{
    std::string mode;
    std::string table;
    std::string number;
};

HeldBillNumbering heldBillNumbering(const RowChange &change, bool before)
{
    const auto value = [&](const char *column, const Json &absent) {
        return before ? change.before.value(column, absent) : heldBillAfter(change, column, absent);
    };
    if (value("status", Json("active")) != Json("active"))
        return {};
    const Json data = schema::storedJson(value("data", Json()));
    if (!data.is_object())
        return {};
    const Json number = data.value("order_number", Json());
    std::string text = number.is_string() ? number.get<std::string>() : number.is_number() ? number.dump() : "";
    const auto first = text.find_first_not_of(" \t");
    text = first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(" \t") - first + 1);
    // A row without a mode is a counter sale, as the sales screen lists it.
    std::string mode = heldBillText(value("mode", Json()));
    return {mode.empty() ? "standard" : mode, heldBillText(data.value("table_id", Json())), text};
}

// Two open orders of one context never carry one number: the kitchen and the guest
// would take them for one order. A row keeps the number it already had (rows from
// before this rule may share one); a new number, context or reopening is checked
// inside the request's transaction, which writers take one at a time.
void keepOrderNumbersApart(const RowChange &change, MemberAccess &member)
{
    if (!change.change("data") && !change.change("mode") && !change.change("status"))
        return;
    const HeldBillNumbering after = heldBillNumbering(change, false);
    if (after.number.empty())
        return;
    if (change.operation == Operation::Update) {
        const HeldBillNumbering before = heldBillNumbering(change, true);
        if (before.number == after.number && before.mode == after.mode && before.table == after.table)
            return;
    }
    const std::string id = heldBillId(change);
    const auto others = member.database().query(
        "SELECT 1 FROM held_bills WHERE store_id = ? AND status = 'active' AND id <> ? "
        "AND coalesce(nullif(mode, ''), 'standard') = ? AND coalesce(json_extract(data, '$.table_id'), '') = ? "
        "AND trim(CAST(json_extract(data, '$.order_number') AS TEXT)) = ? LIMIT 1",
        {member.caller().storeId, id, after.mode, after.table, after.number});
    if (!others.empty())
        throw ApiError(409, "P0001", "order_number_in_use",
                       "another open order has this number: the order takes a new one");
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
    if (change.operation != Operation::Delete) {
        keepOneOpenOrderPerTable(change, member);
        keepOrderNumbersApart(change, member);
    }
}

} // namespace orvek::backend::rights
