#pragma once

#include <QString>

#include <sys/types.h>

namespace orvek::journey {

// An X virtual frame buffer of the journey's own, so that the application draws in a real
// window on the xcb platform (as on a shop's desktop) without a screen attached. Xvfb names
// its display itself (-displayfd), so journeys running side by side never share one.
class XvfbDisplay
{
public:
    XvfbDisplay() = default;
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay &) = delete;
    XvfbDisplay &operator=(const XvfbDisplay &) = delete;

    // Starts the server and waits until it accepts clients; the display's name (":12") or
    // "" with the reason in `error`.
    QString start(QString &error);

private:
    pid_t m_pid = -1;
};

} // namespace orvek::journey
