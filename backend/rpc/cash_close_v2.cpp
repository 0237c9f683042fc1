/*
 * Closes an open cash sequence: the body's own fields are checked first, then the sequence and its
 * per-method figures are read, and the declarations are checked against those methods before the
 * UPDATE. Expected and declared amounts are split by tender group from the same method list, so
 * both sides group alike. The conditional UPDATE decides who closes, and the record of
 * declarations, counts and summary is inserted only once it has changed a row, so these two steps
 * must keep their order.
 */
#include "backend/rpc/cash_close_v2.h"

#include "backend/http/api_error.h"
#include "backend/rpc/cash_figures.h"
#include "backend/rpc/cash_sequence_summary.h"
#include "backend/schema/value_codec.h"
#include "money/money_json.h"

#include <cmath>
#include <set>

namespace orvek::backend::rpc {

namespace {

using Json = nlohmann::ordered_json;

// Upper bound for amounts, denominations and quantities. As cents, 1e12 is 1e14, far below the
// 64-bit limit of about 9.2e18, so sums over the methods have ample room.
constexpr double kLargestCloseAmount = 1e12;

// A missing key and an explicit null both give an empty list. The body must be a JSON object,
// since value() throws on other types.
Json closeListParameter(const Json &body, const char *key)
{
    const Json value = body.value(key, Json());
    if (value.is_null())
        return Json::array();
    if (!value.is_array())
        throw errors::badRequest(std::string(key) + " must be a list");
    return value;
}

// Null stays null instead of becoming an empty text, so a note that was not sent can be told from
// an empty one.
Json closeTextParameter(const Json &body, const char *key)
{
    const Json value = body.value(key, Json());
    if (!value.is_null() && !value.is_string())
        throw errors::badRequest(std::string(key) + " must be a text");
    return value;
}

// Method id to declared cents, every entry checked against the sequence's methods.
std::map<std::string, Cents> declaredAmounts(const Json &declared, const std::vector<MethodFigures> &methods)
{
    // Methods without an id are left out, so an empty "method_id" matches nothing and is refused.
    std::set<std::string> known;
    for (const auto &method : methods)
        if (!method.methodId.empty())
            known.insert(method.methodId);
    std::map<std::string, Cents> amounts;
    for (const auto &entry : declared) {
        if (!entry.is_object())
            throw errors::badRequest("each declared method must be an object");
        const Json id = entry.value("method_id", Json());
        if (!id.is_string() || !known.count(id.get<std::string>()))
            throw errors::badRequest("declared method is not a payment method of this store", id);
        const Json sent = entry.value("declared_amount", Json());
        // Only JSON numbers are converted: a text such as "12.50" is refused, and so is an entry
        // without an amount.
        const auto amount = sent.is_number() ? moneyFromJson(sent) : std::nullopt;
        if (!amount || amount->isNegative() || amount->toDouble() > kLargestCloseAmount)
            throw errors::badRequest("declared_amount must be a finite amount of at least 0", id);
        // emplace keeps the first entry and reports the second as not inserted, so a repeated
        // method is an error rather than a silent overwrite or a sum.
        if (!amounts.emplace(id.get<std::string>(), amount->cents()).second)
            throw errors::badRequest("a payment method is declared twice", id);
    }
    return amounts;
}

// Checks the form of the counts only. They are not added up or compared with the declared cash;
// the close stores them as they were sent.
void checkCounts(const Json &counts)
{
    for (const auto &entry : counts) {
        if (!entry.is_object())
            throw errors::badRequest("each count must be an object");
        const Json value = entry.value("denom_value", Json());
        if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() <= 0
            || value.get<double>() > kLargestCloseAmount)
            throw errors::badRequest("denom_value must be an amount above 0");
        const Json qty = entry.value("qty", Json());
        // Accepts 3 and 3.0 but not 2.5, whose floor is 2. Infinity equals its own floor, hence
        // the isfinite test.
        const bool whole = qty.is_number_integer()
                           || (qty.is_number_float() && std::isfinite(qty.get<double>())
                               && std::floor(qty.get<double>()) == qty.get<double>());
        // A value that is not a number stops at !whole, before get<double>() could throw on it.
        if (!whole || qty.get<double>() < 0 || qty.get<double>() > kLargestCloseAmount)
            throw errors::badRequest("qty must be a whole number of at least 0");
    }
}

} // namespace

CallResult cashCloseV2(CallContext &context)
{
    const Json &body = context.body;
    const Json requested = body.value("p_sequence_id", Json());
    if (!requested.is_string() || requested.get<std::string>().empty())
        throw errors::badRequest("p_sequence_id must name a cash sequence");
    const Json blind = body.value("p_is_blind", Json());
    if (!blind.is_null() && !blind.is_boolean())
        throw errors::badRequest("p_is_blind must be true or false");
    const Json notes = closeTextParameter(body, "p_notes");
    const Json terminal = closeTextParameter(body, "p_closing_terminal");
    const Json counts = closeListParameter(body, "p_counts");
    checkCounts(counts);

    const Json sequence = ownSequence(context, requested.get<std::string>());
    const auto methods = sequenceMethodFigures(context.db, sequence);
    // Read only now because the ids can be judged only against the sequence's methods; a refusal
    // here still comes before the UPDATE.
    const Json declaredMethods = closeListParameter(body, "p_declared_methods");
    const std::map<std::string, Cents> declared = declaredAmounts(declaredMethods, methods);

    const TenderSplit expected = tenderSplit(methods);
    const TenderSplit declaredSplit = tenderSplit(methods, &declared);
    // Covers declared methods only. With cash expected at 10000 cents and declared at 9950, and
    // card expected at 5000 but not declared, the result is -50, not the -5050 that subtracting
    // the two splits would give.
    Cents overShort = 0;
    for (const auto &method : methods) {
        const auto found = declared.find(method.methodId);
        if (found != declared.end() && !method.methodId.empty())
            overShort += found->second - method.expectedCents;
    }

    // One timestamp serves the sequence, the close record and the reply, so the three agree.
    const std::string now = schema::nowTimestamp();
    // "closed_at IS NULL" is tested in the same statement that sets it, which leaves no gap
    // between check and write for a second close. A missing p_is_blind is stored as 0.
    context.db.query("UPDATE cash_sequences SET closed_at = ?, closed_by = ?, closing_terminal = ?, is_blind_close = ?, "
                     "notes = ?, expected_cash = ?, expected_card = ?, expected_other = ?, declared_cash = ?, "
                     "declared_card = ?, declared_other = ?, over_short = ?, updated_at = ? "
                     "WHERE id = ? AND store_id = ? AND closed_at IS NULL",
                     {now, context.caller.memberId, terminal, blind.is_boolean() && blind.get<bool>() ? 1 : 0, notes,
                      amountOfCents(expected.cash), amountOfCents(expected.card), amountOfCents(expected.other),
                      amountOfCents(declaredSplit.cash), amountOfCents(declaredSplit.card),
                      amountOfCents(declaredSplit.other), amountOfCents(overShort), now, sequence["id"],
                      context.ownStore()});
    // changes() speaks of the UPDATE just run, so no other write may be placed between them.
    if (context.db.changes() == 0)
        throw ApiError(409, "P0001", "cash_sequence_already_closed");

    // Read again because `sequence` still holds the row as it was before the close, without
    // closed_at and the declared amounts.
    const Json closed = context.db.query("SELECT * FROM cash_sequences WHERE id = ?", {sequence["id"]}).front();
    const Json summary = liveSummary(context.db, closed, methods, declared);
    // The summary is stored as text beside the declarations it was figured from.
    context.db.query("INSERT INTO cash_sequence_closes (sequence_id, store_id, closed_by, closed_at, declared_methods, "
                     "counts, summary) VALUES (?, ?, ?, ?, ?, ?, ?)",
                     {sequence["id"], context.ownStore(), context.caller.memberId, now,
                      declaredMethods.dump(), counts.dump(), summary.dump()});
    return CallResult::ok(Json{{"sequence_id", sequence["id"]},
                               {"sequence_no", sequence["sequence_no"]},
                               {"closed_at", now},
                               {"expected_cash", amountOfCents(expected.cash)},
                               {"expected_card", amountOfCents(expected.card)},
                               {"expected_other", amountOfCents(expected.other)},
                               {"declared_cash", amountOfCents(declaredSplit.cash)},
                               {"declared_card", amountOfCents(declaredSplit.card)},
                               {"declared_other", amountOfCents(declaredSplit.other)},
                               {"over_short", amountOfCents(overShort)}});
}

} // namespace orvek::backend::rpc
