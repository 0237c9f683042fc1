#pragma once

#include "devices/scale/domain/models/weight_reading.h"

#include <QString>
#include <optional>

namespace orvek {

// Reads one scale line: a stability marker anywhere ("S S", "SS", "S/S", "S-S")
// and the first number in the line with the unit written after it.
class ScaleProtocol
{
public:
    // Nothing when the line holds no number.
    static std::optional<WeightReading> parse(const QString &line);
    // The number in the unit, in kilograms; unknown units leave it as it is.
    static double toKilograms(double value, const QString &unit);
};

} // namespace orvek
