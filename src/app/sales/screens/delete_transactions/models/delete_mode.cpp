/*
 * Turns the purge screen's choice into a yes-or-no check, a request payload and readable text.
 * Each of these branches on the chosen mode and reads only the fields that mode uses, so a date
 * left over from another mode has no effect. The payload is built without checking, so validate()
 * has to pass first: a range with one date unset would go out with a single bound.
 */
#include "sales/screens/delete_transactions/models/delete_mode.h"

#include "core/translations/app_translations.h"
#include "sales/services/bills_services.h"

#include <QDateTime>

namespace orvek {

namespace {

std::string purgeBoundText(const QDate &day)
{
    return billFilterTimeText(QDateTime(day, QTime(0, 0), Qt::LocalTime)).toStdString();
}

} // namespace

bool PurgeChoice::validate() const
{
    switch (mode) {
    case DeleteMode::keepMonths: return months >= 1 && months <= 120;
    case DeleteMode::toDate: return toDate.has_value();
    case DeleteMode::fromDate: return fromDate.has_value();
    // The dates must differ because both bounds are the start of their day: 5 March to 5 March
    // would span no time at all.
    case DeleteMode::range: return fromDate && toDate && *fromDate < *toDate;
    case DeleteMode::all: return true;
    }
    return false;
}

nlohmann::ordered_json PurgeChoice::buildPayload() const
{
    // When the mode is all, no branch below adds a key and p_dry_run goes out alone.
    nlohmann::ordered_json payload{{"p_dry_run", false}};
    if (mode == DeleteMode::keepMonths)
        payload["p_keep_months"] = months;
    if ((mode == DeleteMode::fromDate || mode == DeleteMode::range) && fromDate)
        payload["p_from"] = purgeBoundText(*fromDate);
    if ((mode == DeleteMode::toDate || mode == DeleteMode::range) && toDate)
        payload["p_to"] = purgeBoundText(*toDate);
    return payload;
}

QString purgeDateText(const std::optional<QDate> &day)
{
    return day ? day->toString(QStringLiteral("yyyy-MM-dd")) : trKey(QStringLiteral("select_date"));
}

QString PurgeChoice::summary() const
{
    switch (mode) {
    case DeleteMode::keepMonths:
        return trParams(QStringLiteral("keep_months_summary"), {{QStringLiteral("count"), QString::number(months)}});
    case DeleteMode::toDate:
        return trParams(QStringLiteral("delete_before_summary"), {{QStringLiteral("date"), purgeDateText(toDate)}});
    case DeleteMode::fromDate:
        return trParams(QStringLiteral("delete_after_summary"), {{QStringLiteral("date"), purgeDateText(fromDate)}});
    case DeleteMode::range:
        return trParams(QStringLiteral("delete_range_summary"),
                        {{QStringLiteral("from"), purgeDateText(fromDate)}, {QStringLiteral("to"), purgeDateText(toDate)}});
    case DeleteMode::all: return trKey(QStringLiteral("delete_all_summary"));
    }
    return {};
}

} // namespace orvek
