#pragma once

#include "json/ordered_json_fwd.h"
#include "json/ordered_json.h"

#include <QDate>
#include <QString>
#include <optional>

namespace orvek {

// The five ways of choosing what a purge deletes, in the order the screen lists them.
enum class DeleteMode { keepMonths, toDate, fromDate, range, all };

// What the purge screen has chosen. Both dates stay when the way changes; only
// the chosen way's values are checked, summarised and sent.
struct PurgeChoice
{
    DeleteMode mode = DeleteMode::keepMonths;
    int months = 6;
    std::optional<QDate> fromDate;
    std::optional<QDate> toDate;

    // Whether the chosen way's values allow a purge.
    bool validate() const;
    // The request of "rpc_purge_transactions": "p_dry_run" false, then the chosen
    // way's "p_keep_months" or "p_from"/"p_to", each date the start of that day on
    // this device, with the device's offset from UTC so the backend reads the same instant.
    nlohmann::ordered_json buildPayload() const;
    // The confirmation's summary, from the translated keys.
    QString summary() const;
};

// A purge date as the screen shows it: "yyyy-MM-dd", or the text of "select_date".
QString purgeDateText(const std::optional<QDate> &day);

} // namespace orvek
