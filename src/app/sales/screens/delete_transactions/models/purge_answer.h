#pragma once

#include "json/ordered_json_fwd.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace orvek {

// What "rpc_purge_transactions" counted or deleted: the bills (each with its lines
// and payments), the bills of the chosen period it kept because the open cash
// sequence rests on them, and the bounds it chose by ("to" is also the cut-off of
// keeping the last months).
struct PurgeAnswer
{
    qint64 bills = 0;
    qint64 keptOpenSequence = 0;
    std::optional<QDateTime> from;
    std::optional<QDateTime> to;

    // Nothing for a null answer (a purge that deleted nothing).
    static std::optional<PurgeAnswer> fromJson(const nlohmann::ordered_json &answer);
};

// Before asking: how many bills go, of which dates, and what stays and why.
QString purgePreviewText(const PurgeAnswer &preview);
// Why nothing can go: the period holds no bills, or only the open sequence's.
QString nothingToPurgeText(const PurgeAnswer &preview);
// After the purge: how many bills went.
QString purgedText(const PurgeAnswer &purged);

} // namespace orvek
