#pragma once

#include "devices/scale/domain/models/weight_reading.h"

#include <QObject>
#include <optional>

namespace orvek {

// The latest reading of the connected scale, as the home page publishes it. The order
// reads the parsed kilograms from here rather than picking the number out of the
// display text, so a scale that reports in grams or pounds weighs correctly.
class LiveWeightSource : public QObject
{
    Q_OBJECT
public:
    static LiveWeightSource &instance();

    void publish(const WeightReading &reading);
    // No scale connected, or it went away.
    void clear();
    const std::optional<WeightReading> &latest() const { return latest_; }

signals:
    void readingChanged();

private:
    std::optional<WeightReading> latest_;
};

} // namespace orvek
