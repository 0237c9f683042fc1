#include "core/search_debounce.h"

namespace orvek {

SearchDebounce::SearchDebounce(std::chrono::milliseconds interval, QObject *parent) : QObject(parent)
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer); // a coarse timer may fire a little early
    timer_.setInterval(interval);
    connect(&timer_, &QTimer::timeout, this, &SearchDebounce::settled);
}

bool SearchDebounce::setText(const QString &text)
{
    if (text == text_)
        return false;
    text_ = text;
    timer_.start();
    return true;
}

} // namespace orvek
