#pragma once

#include <QDateTime>
#include <QString>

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
};

} // namespace orvek
