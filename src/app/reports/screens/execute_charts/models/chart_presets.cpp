/*
 * Turns a preset key into a span of calendar days and, the other way round, finds the preset that
 * a pair of days matches. detectPreset() walks the chip list and asks presetRange() for the span
 * of each key, so a key must be spelled the same in both places. Nothing here reads the clock: the
 * caller passes the day to count from.
 */
#include "reports/screens/execute_charts/models/chart_presets.h"

namespace orvek {

const QList<ChartPreset> &chartPresets()
{
    static const QList<ChartPreset> presets = {
        {QStringLiteral("today"), QStringLiteral("chart_preset_today")},
        {QStringLiteral("yesterday"), QStringLiteral("chart_preset_yesterday")},
        {QStringLiteral("this_week"), QStringLiteral("chart_preset_this_week")},
        {QStringLiteral("last_week"), QStringLiteral("chart_preset_last_week")},
        {QStringLiteral("this_month"), QStringLiteral("chart_preset_this_month")},
        {QStringLiteral("last_month"), QStringLiteral("chart_preset_last_month")},
        {QStringLiteral("custom"), QStringLiteral("chart_preset_custom")},
    };
    return presets;
}

std::optional<DayRange> presetRange(const QString &key, const QDate &today)
{
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday: on Wednesday the 15th this adds -2 days
    // and gives Monday the 13th.
    const QDate weekStart = today.addDays(1 - today.dayOfWeek());
    const QDate monthStart(today.year(), today.month(), 1);
    if (key == QLatin1String("today"))
        return DayRange{today, today};
    if (key == QLatin1String("yesterday"))
        return DayRange{today.addDays(-1), today.addDays(-1)};
    if (key == QLatin1String("this_week"))
        return DayRange{weekStart, today};
    if (key == QLatin1String("last_week"))
        return DayRange{weekStart.addDays(-7), weekStart.addDays(-1)};
    if (key == QLatin1String("this_month"))
        return DayRange{monthStart, today};
    // monthStart is always a day 1, so addMonths() never has to shorten the day: 10 March gives 1
    // February to the last day of February, be it the 28th or 29th.
    if (key == QLatin1String("last_month"))
        return DayRange{monthStart.addMonths(-1), monthStart.addDays(-1)};
    return std::nullopt;
}

QString detectPreset(const std::optional<QDate> &from, const std::optional<QDate> &to, const QDate &today)
{
    if (!from || !to)
        return QString();
    for (const ChartPreset &preset : chartPresets()) {
        const auto range = presetRange(preset.key, today);
        // "custom" has no range and is passed over here. On a Monday "today" and "this_week" are
        // the same single day, and the earlier chip wins.
        if (range && range->from == *from && range->to == *to)
            return preset.key;
    }
    return QStringLiteral("custom");
}

} // namespace orvek
