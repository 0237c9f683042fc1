#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace orvek {

// A range of whole days, both included.
struct DayRange
{
    QDate from;
    QDate to;

    bool operator==(const DayRange &other) const = default;
};

struct ChartPreset
{
    QString key;
    QString textKey; // translation key of the chip's label
};

// The chips in their order: today … last month, then "custom".
const QList<ChartPreset> &chartPresets();

// The days of a preset, counted in calendar days from `today` (weeks start on
// Monday); nothing for "custom" and unknown keys.
std::optional<DayRange> presetRange(const QString &key, const QDate &today);

// The first preset, in chip order, whose days are exactly from..to; "custom" when
// none is; "" when a day is missing.
QString detectPreset(const std::optional<QDate> &from, const std::optional<QDate> &to, const QDate &today);

} // namespace orvek
