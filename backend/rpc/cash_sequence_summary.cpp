/*
 * Builds the summary of one cash sequence as JSON: totals from the tallies row, rows per payment
 * method from the figures passed in, and details of the sequence itself. cashSequenceSummary gets
 * a raw sequence row from ownSequence or latestOpenSequence and hands it to sequenceSummary, which
 * returns the summary stored at the close or falls back to liveSummary. The row is the state these
 * steps share, so it must carry id, store_id and sequence_no. A request without a sequence id can
 * write, because it may open a sequence.
 */
#include "backend/rpc/cash_sequence_summary.h"

#include "backend/http/api_error.h"
#include "backend/rpc/cash_figures.h"
#include "backend/schema/value_codec.h"

namespace orvek::backend::rpc {

namespace {

using Json = nlohmann::ordered_json;

// A key missing from the row falls back to 0 through value(), but a NULL column is present and
// comes back as null, so the type is checked as well. A count of 3 with 1250 cents gives count 3
// and amountOfCents(1250).
Json summaryEntry(const Json &row, const char *count, const char *cents)
{
    const Json n = row.value(count, Json(0));
    const Json c = row.value(cents, Json(0));
    return Json{{"count", n.is_number() ? n : Json(0)},
                {"amount", amountOfCents(c.is_number_integer() ? c.get<Cents>() : 0)}};
}

// The figures of the bills the sequence holds, summed in cents; deleted bills do
// not count. A refund's tax and discount go back with it: the discount a sale
// gave counts once, less the share its refunds carried back. Read from the
// sequence's running totals, which every write of a bill keeps up to date.
Json totalsOf(db::Database &db, const Json &sequence)
{
    // Every key read below must be a column of this SELECT, since a misspelt one would silently
    // show as 0.
    const auto rows = db.query("SELECT sales_count, sales_cents, refunds_count, refunds_cents, taxes_count, taxes_cents,"
                               " discounts_count, discounts_cents, net_count FROM cash_sequence_tallies"
                               " WHERE sequence_id = ?",
                               {sequence["id"]});
    // A sequence no bill has counted in yet has no row: all its figures are 0.
    Json figures = rows.empty() ? Json::object() : rows.front();
    // Null or non-integer figures count as 0, so the subtraction below works on a sequence without
    // a row too.
    const auto cents = [&figures](const char *key) {
        const Json value = figures.value(key, Json(0));
        return value.is_number_integer() ? value.get<Cents>() : Cents(0);
    };
    // The net amount is derived here while net_count is a stored column. Sales of 12000 and
    // refunds of 2000 give 10000 cents. It must be set before the entries below read it.
    figures["net_cents"] = cents("sales_cents") - cents("refunds_cents");
    return Json{{"net", summaryEntry(figures, "net_count", "net_cents")},
                {"sales", summaryEntry(figures, "sales_count", "sales_cents")},
                {"taxes", summaryEntry(figures, "taxes_count", "taxes_cents")},
                {"refunds", summaryEntry(figures, "refunds_count", "refunds_cents")},
                {"discounts", summaryEntry(figures, "discounts_count", "discounts_cents")}};
}

// The name is null when the sequence has no drawer, and also when the drawer is not found in the
// sequence's own store.
Json drawerName(db::Database &db, const Json &sequence)
{
    const Json drawer = sequence.value("drawer_id", Json());
    if (drawer.is_null())
        return Json();
    const auto rows = db.query("SELECT name FROM cash_drawers WHERE id = ? AND store_id = ?", {drawer, sequence["store_id"]});
    return rows.empty() ? Json() : rows.front().value("name", Json());
}

} // namespace

Json ownSequence(CallContext &context, const std::string &sequenceId)
{
    const Json storeId(context.ownStore());
    // The store is part of the condition, so another store's sequence gets the same answer as an
    // unknown id.
    auto rows = context.db.query("SELECT * FROM cash_sequences WHERE id = ? AND store_id = ?", {sequenceId, storeId});
    if (rows.empty())
        throw ApiError(400, "P0001", "Cash sequence not found");
    return rows.front();
}

Json latestOpenSequence(CallContext &context)
{
    const Json storeId(context.ownStore());
    auto open = context.db.query(
        "SELECT * FROM cash_sequences WHERE store_id = ? AND closed_at IS NULL ORDER BY sequence_no DESC LIMIT 1",
        {storeId});
    if (!open.empty())
        return open.front();

    // The highest number is taken over closed sequences too, so numbers go on after a close: 7
    // leads to 8. An aggregate returns one row even for a store with no sequences, where COALESCE
    // makes the first number 1.
    const auto last = context.db.query(
        "SELECT COALESCE(MAX(sequence_no), 0) AS last_no FROM cash_sequences WHERE store_id = ?", {storeId});
    const std::int64_t next = last.front().value("last_no", Json(0)).get<std::int64_t>() + 1;
    const std::string id = schema::newUuid();
    // One timestamp serves opened_at, created_at and updated_at, so the three agree.
    const std::string now = schema::nowTimestamp();
    const std::string drawer = activeDrawerId(context.db, context.ownStore());
    context.db.query("INSERT INTO cash_sequences (id, store_id, drawer_id, sequence_no, opened_by, opened_at, "
                     "start_amount_cash, is_blind_close, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, 0.0, 0, ?, ?)",
                     {id, storeId, drawer, next, context.caller.memberId, now, now, now});
    // Reading the row back gives callers all columns, as the open-sequence branch above does, not
    // just those inserted.
    return context.db.query("SELECT * FROM cash_sequences WHERE id = ?", {id}).front();
}

Json liveSummary(db::Database &db, const Json &sequence, const std::vector<MethodFigures> &methods,
                 const std::map<std::string, Cents> &declared)
{
    const bool closed = !sequence.value("closed_at", Json()).is_null();
    return Json{{"totals", totalsOf(db, sequence)},
                {"by_method", byMethodRows(methods, closed, declared)},
                {"closed_at", sequence.value("closed_at", Json())},
                {"opened_at", sequence.value("opened_at", Json())},
                {"opened_by", sequence.value("opened_by", Json())},
                {"drawer_name", drawerName(db, sequence)},
                {"sequence_id", sequence["id"]},
                {"sequence_no", sequence["sequence_no"]},
                {"opening_terminal", sequence.value("opening_terminal", Json())}};
}

Json sequenceSummary(db::Database &db, const Json &sequence)
{
    // A closed sequence with no recorded close, or whose stored summary is not a JSON object,
    // falls through to live figures with no declared amounts.
    if (!sequence.value("closed_at", Json()).is_null()) {
        const auto snapshot = db.query("SELECT summary FROM cash_sequence_closes WHERE sequence_id = ?", {sequence["id"]});
        if (!snapshot.empty()) {
            const Json stored = schema::storedJson(snapshot.front().value("summary", Json()));
            if (stored.is_object())
                return stored;
        }
    }
    return liveSummary(db, sequence, sequenceMethodFigures(db, sequence), {});
}

CallResult cashSequenceSummary(CallContext &context)
{
    // value() throws on anything but an object, so another kind of body is treated as naming no
    // sequence, the same as a missing or null id.
    const Json requested = context.body.is_object() ? context.body.value("p_sequence_id", Json()) : Json();
    if (!requested.is_null() && !requested.is_string())
        throw errors::badRequest("p_sequence_id must be a text or null");
    const Json sequence = requested.is_null() ? latestOpenSequence(context)
                                              : ownSequence(context, requested.get<std::string>());
    return CallResult::ok(sequenceSummary(context.db, sequence));
}

} // namespace orvek::backend::rpc
