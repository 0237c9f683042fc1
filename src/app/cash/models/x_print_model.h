#pragma once

#include "core/utils/json_fields.h"

#include <QDateTime>
#include <optional>

namespace orvek {

// The answer of "rpc_cash_x_report": when the X report was taken, the
// sequence, the amounts expected then and how many X reports it has had.
struct XPrintModel
{
    std::optional<QDateTime> at;
    std::optional<QDateTime> openedAt;
    std::optional<qint64> sequenceNo;
    std::optional<Money> expectedCard;
    std::optional<Money> expectedCash;
    std::optional<Money> expectedOther;
    std::optional<qint64> xReportsTaken;

    static XPrintModel fromJson(const Json &json);
    // The two times as ISO 8601 text.
    Json toJson() const;
};

// A JSON text that holds one X report object.
XPrintModel xPrintModelFromJson(const std::string &text);

} // namespace orvek
