#pragma once

#include <QPoint>
#include <QString>

namespace orvek::journey {

// The mouse and the keyboard of the X server the journey's window is on, driven through
// its XTest extension: every press travels the way a user's does (server, xcb, Qt), with the
// server's own clock on every event.
class XInput
{
public:
    XInput() = default;
    ~XInput();
    XInput(const XInput &) = delete;
    XInput &operator=(const XInput &) = delete;

    // Connects to $DISPLAY; false with the reason in `error` (no server, no XTest).
    bool open(QString &error);

    // A left click at a point of the screen.
    void click(QPoint global);
    // The pointer moved to a point of the screen, from one beside it, with no button held.
    void move(QPoint global);
    // One notch of the wheel at a point of the screen: towards the end of a list (down or,
    // sideways, right) or back.
    void wheel(QPoint global, bool towardsEnd, bool sideways);
    // Types the character as a key press and release (with Shift where its key needs it);
    // answers the keys released (Shift counts), 0 when no key of the keyboard makes it.
    int type(QChar character);
    // A key by its X key symbol name ("Return", "BackSpace", "Escape"), with Control held
    // when asked; answers the keys released, 0 when there is no such key.
    int press(const char *keysymName, bool withControl = false);

private:
    void flush();

    void *m_display = nullptr; // Display*, kept out of this header with X11's macros
};

} // namespace orvek::journey
