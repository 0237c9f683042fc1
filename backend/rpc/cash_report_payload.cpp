/*
 * Builds the data a cash report is printed from, with amounts, counts and times already turned
 * into text. cashReportPayload settles whether the sequence is closed, takes its summary and walks
 * the by_method rows: the row without a method id gives the total, the others become printed lines
 * and are summed in ReportDeclaration. For a closed sequence those sums replace the summary's
 * total and also give the over/short figure, so the page agrees with itself.
 */
#include "backend/rpc/cash_report_payload.h"

#include "backend/functions/print_documents.h"
#include "backend/http/api_error.h"
#include "backend/rpc/cash_sequence_summary.h"
#include "backend/rpc/store_clock.h"
#include "backend/schema/value_codec.h"
#include "money/money_json.h"

namespace orvek::backend::rpc {

namespace {

using Json = nlohmann::ordered_json;
using functions::moneyText;

// An empty result means there is no amount, which callers must keep apart from an amount of 0.
std::optional<Money> reportAmount(const Json &value)
{
    return value.is_number() ? moneyFromJson(value) : std::nullopt;
}

// A missing amount prints as blank, not as zero.
std::string reportMoney(const Json &value)
{
    const auto amount = reportAmount(value);
    return amount ? moneyText(*amount) : std::string();
}

// Counts differ from amounts here: anything but a JSON integer prints as "0", and that includes
// null and 3.0.
std::string reportCount(const Json &value)
{
    return value.is_number_integer() ? std::to_string(value.get<std::int64_t>()) : std::string("0");
}

// A stored instant as the store reads it: "2026-03-05 10:00".
std::string reportTime(const StoreClock &clock, const Json &stored)
{
    // The closing time of an open sequence is null and prints as blank.
    if (!stored.is_string())
        return std::string();
    const std::string local = clock.localText(stored.get<std::string>());
    // Characters 0 to 9 are the date and 11 to 15 the time, so "2026-03-05T10:00:42" loses its
    // separator and seconds. A shorter text passes unchanged, as substr would throw on a start
    // beyond its end.
    return local.size() >= 16 ? local.substr(0, 10) + " " + local.substr(11, 5) : local;
}

// What a closed sequence's methods were counted at: the methods declared at the
// close, each against what it was expected to hold, and what no one declared (a
// card's takings, settled by the card terminal rather than counted in the
// drawer). The totals cover the declared methods only, as the close screen sums
// them, so that expected, declared and over/short agree on the page; a method
// counted as declared 0 instead would read as missing money.
struct ReportDeclaration
{
    Money expected;
    Money declared;
    Money notDeclared;

    // Each row goes to one side only: its expected amount joins `expected` if a declaration
    // exists, even of 0, and `notDeclared` otherwise. A row without an expected amount adds zero.
    void add(const Json &row)
    {
        const Money rowExpected = reportAmount(row.value("expected", Json())).value_or(Money());
        if (const auto counted = reportAmount(row.value("declared", Json()))) {
            expected += rowExpected;
            declared += *counted;
        } else {
            notDeclared += rowExpected;
        }
    }

    // With cash expected at 300.00 and declared at 305.00, and card expected at 80.00 but
    // undeclared, this gives expected 300.00, declared 305.00, difference 5.00 and 80.00 not
    // declared.
    Json total() const
    {
        return Json{{"method", "TOTAL"},
                    {"expected", moneyText(expected)},
                    {"declared", moneyText(declared)},
                    {"difference", moneyText(declared - expected)},
                    {"not_declared", notDeclared.isZero() ? std::string() : moneyText(notDeclared)}};
    }
};

// Flattens each group into two keys, so "sales" with count 3 becomes sales_count "3" beside
// sales_amount. All ten keys are present even when the summary has no totals; they then hold "0"
// and blanks.
Json reportTotals(const Json &totals)
{
    Json out = Json::object();
    for (const char *key : {"sales", "refunds", "taxes", "discounts", "net"}) {
        const Json entry = totals.is_object() ? totals.value(key, Json::object()) : Json::object();
        out[std::string(key) + "_count"] = reportCount(entry.value("count", Json()));
        out[std::string(key) + "_amount"] = reportMoney(entry.value("amount", Json()));
    }
    return out;
}

} // namespace

// Only "zreport" is treated specially; any other kind gets the X report title and no check that
// the sequence is closed.
Json cashReportPayload(CallContext &context, const std::string &kind, const Json &identifiers)
{
    const Json id = identifiers.value("sequence_id", Json());
    if (!id.is_string() || id.get<std::string>().empty())
        throw errors::badRequest("sequence_id must name a cash sequence");
    const Json sequence = ownSequence(context, id.get<std::string>());
    const bool closed = !sequence.value("closed_at", Json()).is_null();
    if (kind == "zreport" && !closed)
        throw ApiError(409, "P0001", "cash_sequence_not_closed");

    const Json summary = sequenceSummary(context.db, sequence);
    const StoreClock clock = StoreClock::ofStore(context.db, context.ownStore());
    Json methods = Json::array();
    Json total = Json::object();
    ReportDeclaration declaration;
    for (const auto &row : summary.value("by_method", Json::array())) {
        // Only a closed sequence can have an undeclared method. While it is open the declared and
        // difference columns stay blank, since nobody has been asked yet.
        const bool undeclared = closed && !reportAmount(row.value("declared", Json()));
        Json line{{"method", row.value("method", Json()).is_string() ? row["method"] : Json("-")},
                  {"count", reportCount(row.value("sales_count", Json()))},
                  {"sales", reportMoney(row.value("sales_amount", Json()))},
                  {"expected", reportMoney(row.value("expected", Json()))},
                  {"declared", undeclared ? std::string("not declared") : reportMoney(row.value("declared", Json()))},
                  {"difference", undeclared ? std::string("-") : reportMoney(row.value("difference", Json()))}};
        // Tests for the key and not for a null value, because a payment method without an id still
        // carries "method_id" as null and must stay a line of its own.
        if (!row.contains("method_id")) {
            total = std::move(line);
        } else {
            declaration.add(row);
            methods.push_back(std::move(line));
        }
    }
    // The summary's own total expects the undeclared methods too, so beside the declared sum it
    // would show a gap that is not a shortage.
    if (closed)
        total = declaration.total();
    // COUNT returns a row even when no report was taken, so front() is valid.
    const auto taken = context.db.query("SELECT COUNT(*) AS n FROM cash_x_reports WHERE sequence_id = ?", {sequence["id"]});
    // On a closed sequence over_short comes from the same sums as the total line; on an open one
    // it is whatever the sequence row holds, blank if null.
    const Json report{{"title", kind == "zreport" ? "Z REPORT" : "X REPORT"},
                      {"sequence_no", reportCount(sequence.value("sequence_no", Json()))},
                      {"drawer", summary.value("drawer_name", Json()).is_string() ? summary["drawer_name"] : Json("")},
                      {"opened_at", reportTime(clock, sequence.value("opened_at", Json()))},
                      {"closed_at", reportTime(clock, sequence.value("closed_at", Json()))},
                      {"printed_at", reportTime(clock, Json(schema::nowTimestamp()))},
                      {"x_reports_taken", reportCount(taken.front()["n"])},
                      {"over_short", closed ? moneyText(declaration.declared - declaration.expected)
                                            : reportMoney(sequence.value("over_short", Json()))},
                      {"notes", sequence.value("notes", Json()).is_string() ? sequence["notes"] : Json("")}};
    // The inner braces become JSON objects because each pair in them starts with a string.
    return Json{{"kind", kind},
                {"store_id", context.ownStore()},
                {"data", {{"report", report}, {"totals", reportTotals(summary.value("totals", Json()))},
                          {"methods", methods}, {"total", total}}}};
}

} // namespace orvek::backend::rpc
