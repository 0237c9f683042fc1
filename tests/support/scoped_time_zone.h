#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <ctime>

namespace orvek::test {

// The process's local time zone, changed for one test and put back after it.
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const char *zone) : previous_(qgetenv("TZ")), hadOne_(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (hadOne_)
            qputenv("TZ", previous_);
        else
            qunsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone &) = delete;
    ScopedTimeZone &operator=(const ScopedTimeZone &) = delete;

private:
    QByteArray previous_;
    bool hadOne_;
};

} // namespace orvek::test
