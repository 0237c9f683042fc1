#include "backend/rpc/cash_sequence_summary.h"

#include "backend/http/api_error.h"
#include "backend/schema/value_codec.h"

#include <cmath>

namespace orvek::backend::rpc {

namespace {

using Json = nlohmann::ordered_json;

double roundMoney(double amount)
{
    return std::round(amount * 100.0) / 100.0;
}

Json requireCaller(const CallContext &context)
{
    if (!context.caller.hasStore())
        throw ApiError(401, "42501", "permission denied for function rpc_cash_sequence_summary");
    return Json(context.caller.storeId);
}

Json namedSequence(CallContext &context, const std::string &sequenceId)
{
    const Json storeId = requireCaller(context);
    auto rows = context.db.query("SELECT * FROM cash_sequences WHERE id = ? AND store_id = ?", {sequenceId, storeId});
    if (rows.empty())
        throw ApiError(400, "P0001", "Cash sequence not found");
    return rows.front();
}

Json entry(const Json &row, const char *count, const char *amount)
{
    return Json{{"count", row.value(count, Json(0))},
                {"amount", roundMoney(row.value(amount, Json(0.0)).is_number() ? row[amount].get<double>() : 0.0)}};
}

// The figures of the bills the sequence holds; deleted bills do not count.
Json totalsOf(CallContext &context, const Json &sequence)
{
    const auto rows = context.db.query(
        "SELECT "
        " SUM(CASE WHEN lower(transaction_type) = 'sale' THEN 1 ELSE 0 END) AS sales_count,"
        " TOTAL(CASE WHEN lower(transaction_type) = 'sale' THEN grand_total ELSE 0 END) AS sales_amount,"
        " SUM(CASE WHEN lower(transaction_type) = 'refund' THEN 1 ELSE 0 END) AS refunds_count,"
        " TOTAL(CASE WHEN lower(transaction_type) = 'refund' THEN ABS(grand_total) ELSE 0 END) AS refunds_amount,"
        " SUM(CASE WHEN COALESCE(total_tax, 0) <> 0 THEN 1 ELSE 0 END) AS taxes_count,"
        " TOTAL(CASE WHEN lower(transaction_type) = 'refund' THEN -ABS(total_tax) ELSE total_tax END) AS taxes_amount,"
        " SUM(CASE WHEN COALESCE(total_discount, 0) <> 0 THEN 1 ELSE 0 END) AS discounts_count,"
        " TOTAL(total_discount) AS discounts_amount,"
        " COUNT(*) AS net_count"
        " FROM bills WHERE store_id = ? AND sequence_id = ? AND COALESCE(is_deleted, 0) = 0",
        {sequence["store_id"], sequence["id"]});
    Json figures = rows.empty() ? Json::object() : rows.front();
    for (auto it = figures.begin(); it != figures.end(); ++it) {
        if (it.value().is_null())
            it.value() = 0;
    }
    const double net = figures.value("sales_amount", Json(0.0)).get<double>()
                       - figures.value("refunds_amount", Json(0.0)).get<double>();
    figures["net_amount"] = net;
    return Json{{"net", entry(figures, "net_count", "net_amount")},
                {"sales", entry(figures, "sales_count", "sales_amount")},
                {"taxes", entry(figures, "taxes_count", "taxes_amount")},
                {"refunds", entry(figures, "refunds_count", "refunds_amount")},
                {"discounts", entry(figures, "discounts_count", "discounts_amount")}};
}

} // namespace

// The store's latest sequence without a close, opening the next one when there is none.
nlohmann::ordered_json latestOpenSequence(CallContext &context)
{
    const Json storeId = requireCaller(context);
    auto open = context.db.query(
        "SELECT * FROM cash_sequences WHERE store_id = ? AND closed_at IS NULL ORDER BY sequence_no DESC LIMIT 1",
        {storeId});
    if (!open.empty())
        return open.front();

    const auto last = context.db.query(
        "SELECT COALESCE(MAX(sequence_no), 0) AS last_no FROM cash_sequences WHERE store_id = ?", {storeId});
    const std::int64_t next = last.front().value("last_no", Json(0)).get<std::int64_t>() + 1;
    const std::string id = schema::newUuid();
    const std::string now = schema::nowTimestamp();
    context.db.query("INSERT INTO cash_sequences (id, store_id, sequence_no, opened_by, opened_at, start_amount_cash, "
                     "is_blind_close, created_at, updated_at) VALUES (?, ?, ?, ?, ?, 0.0, 0, ?, ?)",
                     {id, storeId, next, context.caller.memberId, now, now, now});
    return context.db.query("SELECT * FROM cash_sequences WHERE id = ?", {id}).front();
}

CallResult cashSequenceSummary(CallContext &context)
{
    const Json requested = context.body.is_object() ? context.body.value("p_sequence_id", Json()) : Json();
    if (!requested.is_null() && !requested.is_string())
        throw errors::badRequest("p_sequence_id must be a text or null");
    const Json sequence = requested.is_null() ? latestOpenSequence(context)
                                              : namedSequence(context, requested.get<std::string>());
    return CallResult::ok(Json{{"totals", totalsOf(context, sequence)},
                               {"by_method", Json::array()},
                               {"closed_at", sequence.value("closed_at", Json())},
                               {"opened_at", sequence.value("opened_at", Json())},
                               {"opened_by", sequence.value("opened_by", Json())},
                               {"drawer_name", Json()},
                               {"sequence_id", sequence["id"]},
                               {"sequence_no", sequence["sequence_no"]},
                               {"opening_terminal", sequence.value("opening_terminal", Json())}});
}

} // namespace orvek::backend::rpc
