/*
 * Answers two paged histories of a customer, bills and loyalty movements, as arrays of JSON rows.
 * Both handlers pass their SQL to customerHistoryPage, which checks the request, binds the
 * parameters and returns raw rows. The handlers then shape each row, with historyValue converting
 * by column type and historyText letting only text through. Any SQL given to customerHistoryPage
 * must therefore have exactly four placeholders, in the order it binds them.
 */
#include "backend/rpc/customer_history.h"

#include "backend/db/money_cents.h"
#include "backend/http/api_error.h"
#include "backend/rest/store_references.h"
#include "backend/schema/schema.h"
#include "backend/schema/value_codec.h"
#include "money/money.h"

#include <cstdint>

namespace orvek::backend::rpc {

namespace {

using Json = nlohmann::ordered_json;

// Paging as bound to LIMIT and OFFSET. historyWindow fills both fields by position, so their order
// matters.
struct HistoryWindow
{
    std::int64_t limit = 20;
    std::int64_t offset = 0;
};

// A missing or null parameter takes the fallback, and both bounds are inclusive. A number sent as
// 20.0 is a float to the JSON library and is refused. An unsigned value above INT64_MAX turns
// negative when read as int64, so it falls under the lowest bound used here and is refused too.
std::int64_t historyWholeNumber(const Json &body, const char *name, std::int64_t fallback, std::int64_t lowest,
                                std::int64_t highest)
{
    const auto value = body.find(name);
    if (value == body.end() || value->is_null())
        return fallback;
    // The type test comes first because get would throw on text and cut a fraction off silently.
    // The message drops the upper bound when it is INT64_MAX: p_offset reads "from 0 up", p_limit
    // "from 1 to 100".
    if (!value->is_number_integer() || value->get<std::int64_t>() < lowest || value->get<std::int64_t>() > highest)
        throw ApiError(400, "22023", std::string(name) + " must be a whole number from " + std::to_string(lowest)
                                         + (highest == INT64_MAX ? " up" : " to " + std::to_string(highest)));
    return value->get<std::int64_t>();
}

HistoryWindow historyWindow(const Json &body)
{
    return {historyWholeNumber(body, "p_limit", 20, 1, 100), historyWholeNumber(body, "p_offset", 0, 0, INT64_MAX)};
}

// An id that is missing or not text becomes the empty string, which customerHistoryPage takes as
// no customer.
std::string historyCustomer(const Json &body)
{
    const auto value = body.find("p_customer_id");
    return value != body.end() && value->is_string() ? value->get<std::string>() : std::string();
}

// The caller's store (checked against "p_store_id"), the paging window and the customer.
struct HistoryRequest
{
    std::string storeId;
    HistoryWindow window;
    // Empty when the request names no customer.
    std::string customerId;
};

HistoryRequest historyRequest(const CallContext &context)
{
    const std::string &storeId = context.ownStore();
    // Runs before the paging is read, so a refusal about the customer comes ahead of one about
    // p_limit or p_offset.
    rest::refuseAnotherStoresRows(context.db, storeId, context.body, {{"p_customer_id", "customers"}});
    return {storeId, historyWindow(context.body), historyCustomer(context.body)};
}

// A stored value in its REST form, typed by the column it came from.
Json historyValue(const char *table, const char *column, const Json &raw)
{
    // Both lookups are dereferenced directly, so the table and column must exist in the schema. A
    // column that is only an alias in the SQL, such as paid_cents, cannot go through here.
    return schema::fromStorage(*schema::findTable(table)->column(column), raw);
}

// Null stays null, and a value of another type is answered as null as well.
Json historyText(const Json &raw)
{
    return raw.is_string() ? raw : Json();
}

// One page of a customer's history; a request that names no customer has none.
// The query takes the store, the customer, the limit and the offset, in that order.
std::vector<Json> customerHistoryPage(CallContext &context, std::string_view sql)
{
    // The request is read in full before the customer is looked at, so a bad p_limit is an error
    // even when no customer is named.
    const HistoryRequest request = historyRequest(context);
    if (request.customerId.empty())
        return {};
    return context.db.query(sql, {request.storeId, request.customerId, request.window.limit, request.window.offset});
}

} // namespace

CallResult customerBillHistory(CallContext &context)
{
    Json answer = Json::array();
    // The two subqueries keep one row per bill, where joining payments would repeat a bill for
    // each payment and upset LIMIT. Method names are taken in rowid order. A NULL is_deleted
    // counts as not deleted. The rowid in the ordering settles bills with equal created_at, so
    // that a bill does not shift between pages.
    const auto rows = customerHistoryPage(
        context,
        "SELECT b.id, b.invoice_number, b.grand_total, b.created_at, b.metadata, b.terminal_name, b.notes, "
        "b.customer_id, b.customer_name, b.transaction_type, b.total_tax, b.bill_discount, b.total_discount, "
        "b.subtotal, (SELECT SUM(" + db::moneyCentsSql("p.amount") + ") FROM payments p "
        "WHERE p.bill_id = b.id AND p.store_id = b.store_id) AS paid_cents, "
        "(SELECT group_concat(p.method, ', ') FROM (SELECT method FROM payments WHERE bill_id = b.id "
        "AND store_id = b.store_id ORDER BY rowid) p) AS payment_methods "
        "FROM bills b WHERE b.store_id = ? AND b.customer_id = ? AND COALESCE(b.is_deleted, 0) = 0 "
        "ORDER BY b.created_at DESC, b.rowid DESC LIMIT ? OFFSET ?");
    for (const auto &row : rows) {
        // The metadata column holds JSON as stored. When it is not an object, each lookup through
        // meta gives null instead of throwing.
        const Json metadata = schema::storedJson(row.value("metadata", Json()));
        const auto meta = [&](const char *key) { return metadata.is_object() ? metadata.value(key, Json()) : Json(); };
        const Json invoice = historyText(row["invoice_number"]);
        const bool refund = historyText(row["transaction_type"]) == Json("refund");
        // A refund with invoice "A-17" is labelled "Refund A-17". A refund without an invoice
        // number keeps a null label, and other bills show the plain number.
        Json label = invoice;
        if (refund && invoice.is_string())
            label = "Refund " + invoice.get<std::string>();
        const auto money = [&](const char *column) { return historyValue("bills", column, row[column]); };
        // Summed in whole cents: 0.10 and 0.20 paid are 0.30, not 0.30000000000000004.
        const Json cents = row["paid_cents"];
        // SUM over no payments is NULL, so a bill without payments shows 0 paid.
        const Json paid = Money::fromCents(cents.is_number_integer() ? cents.get<std::int64_t>() : 0).toDouble();
        answer.push_back({{"row_type", "bill"},
                          {"event_time", historyValue("bills", "created_at", row["created_at"])},
                          {"bill_id", row["id"]},
                          {"invoice_number", invoice},
                          {"reference_no", meta("order_number")},
                          {"transaction_type", historyText(row["transaction_type"])},
                          {"bill_label", label},
                          {"grand_total", money("grand_total")},
                          {"subtotal", money("subtotal")},
                          {"total_tax", money("total_tax")},
                          {"total_discount", money("total_discount")},
                          {"bill_discount", money("bill_discount")},
                          {"paid_amount", paid},
                          {"payment_methods", row["payment_methods"].is_string() ? row["payment_methods"] : Json("")},
                          {"notes", historyText(row["notes"])},
                          {"terminal_name", historyValue("bills", "terminal_name", row["terminal_name"])},
                          {"refund_of_bill_id", historyText(meta("refund_of_bill_id"))},
                          {"customer_id", historyText(row["customer_id"])},
                          {"customer_name", historyText(row["customer_name"])}});
    }
    return CallResult::ok(std::move(answer));
}

// Unlike the bill history, this one applies no deleted filter. Rows come from the movements table
// itself, with only the customer's name joined in.
CallResult customerLoyaltyHistory(CallContext &context)
{
    Json answer = Json::array();
    // The LEFT JOIN keeps movements whose customer row is not found in the store; their
    // customer_name is then null. The rowid again orders movements with equal timestamps.
    const auto rows = customerHistoryPage(
        context,
        "SELECT t.*, c.name AS customer_name FROM loyalty_transactions t "
        "LEFT JOIN customers c ON c.id = t.customer_id AND c.store_id = t.store_id "
        "WHERE t.store_id = ? AND t.customer_id = ? ORDER BY t.created_at DESC, t.rowid DESC LIMIT ? OFFSET ?");
    for (const auto &row : rows) {
        const auto column = [&](const char *name) { return historyValue("loyalty_transactions", name, row[name]); };
        // A NULL points column counts as 0, so points_in and points_out are always numbers in the
        // answer.
        const std::int64_t in = row["points_in"].is_number() ? row["points_in"].get<std::int64_t>() : 0;
        const std::int64_t out = row["points_out"].is_number() ? row["points_out"].get<std::int64_t>() : 0;
        // The points field is unsigned by direction: 50 in and 0 out gives 50, while 0 in and 30
        // out gives 30. A reader needs points_in and points_out to tell earning from spending. If
        // both are above 0, the points in are shown.
        answer.push_back({{"row_type", "loyalty"},
                          {"event_time", column("created_at")},
                          {"loyalty_txn_id", row["id"]},
                          {"membership_id", historyText(row["membership_id"])},
                          {"bill_id", historyText(row["bill_id"])},
                          {"related_bill_id", historyText(row["related_bill_id"])},
                          {"invoice_number", historyText(row["invoice_number"])},
                          {"related_invoice_number", historyText(row["related_invoice_number"])},
                          {"txn_type", historyText(row["txn_type"])},
                          {"entry_type", historyText(row["entry_type"])},
                          {"points", in > 0 ? in : out},
                          {"points_in", in},
                          {"points_out", out},
                          {"amount", column("amount")},
                          {"note", historyText(row["note"])},
                          {"balance_after", column("balance_after")},
                          {"customer_id", historyText(row["customer_id"])},
                          {"customer_name", historyText(row["customer_name"])}});
    }
    return CallResult::ok(std::move(answer));
}

} // namespace orvek::backend::rpc
