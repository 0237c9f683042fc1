/*
 * Counts whole seconds down to zero on a repeating one-second timer, signalling only real changes
 * of the value.
 */
#include "core/utils/countdown.h"

namespace orvek {

Countdown::Countdown(int initial, QObject *parent) : QObject(parent), seconds_(initial)
{
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, &Countdown::tick);
}

void Countdown::start(int from)
{
    timer_.stop();
    setSeconds(from);
    timer_.start();
}

void Countdown::cancel()
{
    timer_.stop();
}

void Countdown::tick()
{
    // Reached after start(0), for example; start(2) instead shows 1, then 0, and stops on that
    // second tick.
    if (seconds_ <= 0) {
        timer_.stop();
        return;
    }
    setSeconds(seconds_ - 1);
    if (seconds_ <= 0)
        timer_.stop();
}

void Countdown::setSeconds(int seconds)
{
    if (seconds_ != seconds) {
        seconds_ = seconds;
        emit secondsChanged();
    }
}

} // namespace orvek
