/*
 * Renders a reading as ordered key and value pairs or as one line of text, whose weight
 * shortestDecimal formats.
 */
#include "devices/scale/domain/models/weight_reading.h"

#include <QLocale>
#include <cmath>

namespace orvek {

QList<std::pair<QString, QVariant>> WeightReading::toJson() const
{
    return {{QStringLiteral("kg"), kg}, {QStringLiteral("stable"), stable}, {QStringLiteral("raw"), raw},
        {QStringLiteral("timestamp"), timestamp}, {QStringLiteral("unit"), unit}};
}

QString WeightReading::toString() const
{
    return QStringLiteral("WeightReading(kg: %1, stable: %2, unit: %3)")
        .arg(shortestDecimal(kg), stable ? QStringLiteral("true") : QStringLiteral("false"), unit);
}

QString shortestDecimal(double value)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? QStringLiteral("NaN") : value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // The 'f' format never writes an exponent, so a missing point means a whole number: 12 becomes
    // "12.0", while 0.5 stays "0.5".
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}

} // namespace orvek
