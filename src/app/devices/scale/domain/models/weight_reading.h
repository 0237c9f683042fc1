#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <utility>

namespace orvek {

// One parsed scale reading: the weight already converted to kilograms from the unit
// the scale wrote, whether the scale marked it stable, and the line it came from.
struct WeightReading
{
    double kg = 0.0;
    bool stable = false;
    QString raw;
    QDateTime timestamp;
    QString unit = QStringLiteral("kg");

    // The fields in declared order; the timestamp stays a date-time value.
    QList<std::pair<QString, QVariant>> toJson() const;
    // "WeightReading(kg: 0.5, stable: false, unit: g)"
    QString toString() const;
};

// The shortest decimal that reads back to the same value, whole numbers with ".0".
QString shortestDecimal(double value);

} // namespace orvek
