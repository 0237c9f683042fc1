/*
 * Converts the answer to an X report request between JSON and XPrintModel, with parseDocument
 * handling the text before fromJson reads the object.
 */
#include "cash/models/x_print_model.h"

namespace orvek {

using namespace jsonfield;

XPrintModel XPrintModel::fromJson(const Json &json)
{
    const Json &o = requireObject(json, "X report");
    // Filled by position: card comes before cash here, as in the struct. The three amounts share a
    // type, so a swap would compile unnoticed.
    return XPrintModel{dateTime(o, "at"),          dateTime(o, "opened_at"), integer(o, "sequence_no"),
                       money(o, "expected_card"),  money(o, "expected_cash"), money(o, "expected_other"),
                       integer(o, "x_reports_taken")};
}

Json XPrintModel::toJson() const
{
    return Json{{"at", value(at)},
                {"opened_at", value(openedAt)},
                {"sequence_no", value(sequenceNo)},
                {"expected_card", value(expectedCard)},
                {"expected_cash", value(expectedCash)},
                {"expected_other", value(expectedOther)},
                {"x_reports_taken", value(xReportsTaken)}};
}

XPrintModel xPrintModelFromJson(const std::string &text)
{
    return XPrintModel::fromJson(jsonfield::parseDocument(text));
}

} // namespace orvek
