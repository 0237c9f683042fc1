// X11's headers define macros (None, Bool, Status, KeyPress …) that clash with Qt's names:
// this file stays out of the unity batches (tests/CMakeLists.txt).
#include "journeys/support/x_input.h"

#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace orvek::journey {

namespace {

Display *displayOf(void *handle)
{
    return static_cast<Display *>(handle);
}

} // namespace

XInput::~XInput()
{
    if (m_display)
        XCloseDisplay(displayOf(m_display));
}

bool XInput::open(QString &error)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        error = QStringLiteral("cannot connect to the X server of DISPLAY");
        return false;
    }
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        XCloseDisplay(display);
        error = QStringLiteral("the X server has no XTest extension");
        return false;
    }
    m_display = display;
    return true;
}

void XInput::flush()
{
    XSync(displayOf(m_display), False);
}

void XInput::click(QPoint global)
{
    Display *display = displayOf(m_display);
    XTestFakeMotionEvent(display, -1, global.x(), global.y(), CurrentTime);
    XTestFakeButtonEvent(display, Button1, True, CurrentTime);
    XTestFakeButtonEvent(display, Button1, False, CurrentTime);
    flush();
}

void XInput::move(QPoint global)
{
    Display *display = displayOf(m_display);
    // From beside the point, so that the pointer moves even when it already stood there.
    XTestFakeMotionEvent(display, -1, global.x() + 1, global.y(), CurrentTime);
    XTestFakeMotionEvent(display, -1, global.x(), global.y(), CurrentTime);
    flush();
}

void XInput::wheel(QPoint global, bool towardsEnd, bool sideways)
{
    Display *display = displayOf(m_display);
    // X reports the wheel as buttons: 4 up, 5 down, 6 left, 7 right.
    const unsigned button = sideways ? (towardsEnd ? 7 : 6) : (towardsEnd ? 5 : 4);
    XTestFakeMotionEvent(display, -1, global.x(), global.y(), CurrentTime);
    XTestFakeButtonEvent(display, button, True, CurrentTime);
    XTestFakeButtonEvent(display, button, False, CurrentTime);
    flush();
}

int XInput::type(QChar character)
{
    Display *display = displayOf(m_display);
    // Latin-1 characters are their own key symbols; others live at 0x01000000 + code point.
    const KeySym symbol = character.unicode() < 0x100 ? KeySym(character.unicode()) : KeySym(0x01000000 + character.unicode());
    const KeyCode code = XKeysymToKeycode(display, symbol);
    if (code == 0)
        return 0;
    // The symbol on the key's second level needs Shift.
    const bool shifted = XkbKeycodeToKeysym(display, code, 0, 0) != symbol && XkbKeycodeToKeysym(display, code, 0, 1) == symbol;
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    if (shifted)
        XTestFakeKeyEvent(display, shift, True, CurrentTime);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    if (shifted)
        XTestFakeKeyEvent(display, shift, False, CurrentTime);
    flush();
    return shifted ? 2 : 1;
}

int XInput::press(const char *keysymName, bool withControl)
{
    Display *display = displayOf(m_display);
    const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(keysymName));
    if (code == 0)
        return 0;
    const KeyCode control = XKeysymToKeycode(display, XK_Control_L);
    if (withControl)
        XTestFakeKeyEvent(display, control, True, CurrentTime);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    if (withControl)
        XTestFakeKeyEvent(display, control, False, CurrentTime);
    flush();
    return withControl ? 2 : 1;
}

} // namespace orvek::journey
