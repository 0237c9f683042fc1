/*
 * Keeps one scale reading for the whole process; the value changes before the signal, so listeners
 * read the new state.
 */
#include "sales/screens/billing/controllers/live_weight_source.h"

namespace orvek {

LiveWeightSource &LiveWeightSource::instance()
{
    static LiveWeightSource source;
    return source;
}

void LiveWeightSource::publish(const WeightReading &reading)
{
    latest_ = reading;
    emit readingChanged();
}

void LiveWeightSource::clear()
{
    latest_.reset();
    emit readingChanged();
}

} // namespace orvek
