#pragma once

#include <QTest>
#include <QTimer>
#include <chrono>

namespace orvek::test {

// Runs the event loop until every timer started before this call and due within
// `span` has fired. Timers fire in the order they fall due, and one of the default
// (coarse) kind falls due at most 5 % off its interval; so once a precise timer due
// after all of them has fired, they have fired too, however late the machine ran
// them. Use it to show that something did not happen after a pause or a debounce.
inline bool passTimersDueWithin(std::chrono::milliseconds span)
{
    QTimer marker;
    marker.setSingleShot(true);
    marker.setTimerType(Qt::PreciseTimer);
    marker.start(span + span / 20 + std::chrono::milliseconds(1));
    constexpr std::chrono::milliseconds slack = std::chrono::seconds(30);
    return QTest::qWaitFor([&] { return !marker.isActive(); }, int((span + slack).count()));
}

} // namespace orvek::test
