#pragma once

#include <QDateTime>

#include <atomic>
#include <chrono>
#include <cstdint>

namespace orvek::backend {

// The time the limits of sign-in read (wrong-PIN counts, one-time codes, PIN
// reset grants): the machine's clock, which a shop may set back or forward at
// any moment, and which a test moves the same way. Safe from any thread.
class WallClock
{
public:
    std::int64_t secondsSinceEpoch() const { return QDateTime::currentSecsSinceEpoch() + m_offset.load(); }
    QDateTime utc() const { return QDateTime::currentDateTimeUtc().addSecs(m_offset.load()); }

    // Test hook: the clock reads `by` later (earlier when negative) from now on.
    void moveBy(std::chrono::seconds by) { m_offset += by.count(); }

private:
    std::atomic<std::int64_t> m_offset{0};
};

} // namespace orvek::backend
