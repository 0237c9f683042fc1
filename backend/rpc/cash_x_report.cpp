/*
 * Takes an interim reading of an open cash sequence: it works out the expected cash, card and
 * other amounts, stores them as a new row and answers with the same amounts. The sequence row
 * comes from ownSequence, which limits it to the caller's store. Nothing here changes the
 * sequence, so each call simply adds another report.
 */
#include "backend/rpc/cash_x_report.h"

#include "backend/http/api_error.h"
#include "backend/rpc/cash_figures.h"
#include "backend/rpc/cash_sequence_summary.h"
#include "backend/schema/value_codec.h"

namespace orvek::backend::rpc {

CallResult cashXReport(CallContext &context)
{
    using Json = nlohmann::ordered_json;
    const Json requested = context.body.value("p_sequence_id", Json());
    if (!requested.is_string() || requested.get<std::string>().empty())
        throw errors::badRequest("p_sequence_id must name a cash sequence");
    const Json sequence = ownSequence(context, requested.get<std::string>());
    // Checked before the insert, so a refused request leaves no report behind.
    if (!sequence.value("closed_at", Json()).is_null())
        throw ApiError(409, "P0001", "cash_sequence_already_closed");

    // One set of figures feeds both the expected amounts and the stored by_method rows, so the two
    // describe the same moment.
    const auto methods = sequenceMethodFigures(context.db, sequence);
    const TenderSplit expected = tenderSplit(methods);
    const std::string at = schema::nowTimestamp();
    // The device is optional: anything but text is stored as null instead of being refused.
    const Json device = context.body.value("p_device_id", Json());
    context.db.query("INSERT INTO cash_x_reports (id, store_id, sequence_id, taken_at, taken_by, device_id, expected_cash, "
                     "expected_card, expected_other, by_method) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                     {schema::newUuid(), context.ownStore(), sequence["id"], at, context.caller.memberId,
                      device.is_string() ? device : Json(), amountOfCents(expected.cash), amountOfCents(expected.card),
                      amountOfCents(expected.other), byMethodRows(methods, false).dump()});
    // Counted after the insert, so this report is included and the first one answers 1.
    const auto taken = context.db.query("SELECT COUNT(*) AS n FROM cash_x_reports WHERE sequence_id = ?", {sequence["id"]});
    return CallResult::ok(Json{{"at", at},
                               {"opened_at", sequence.value("opened_at", Json())},
                               {"sequence_no", sequence["sequence_no"]},
                               {"expected_card", amountOfCents(expected.card)},
                               {"expected_cash", amountOfCents(expected.cash)},
                               {"expected_other", amountOfCents(expected.other)},
                               {"x_reports_taken", taken.front()["n"]}});
}

} // namespace orvek::backend::rpc
