#pragma once

#include <QString>
#include <Qt>

namespace orvek {

// What one key-down on the sales screen does: a key string of the keypad
// grammar, one of the screen's own actions, or nothing (the key goes on to
// other listeners).
struct HardwareKeyAction
{
    enum class Kind { unhandled, keypadKey, removeBill, scanQRCode, cycleView };

    Kind kind = Kind::unhandled;
    QString key; // the keypad key string, for keypadKey

    bool operator==(const HardwareKeyAction &) const = default;
};

// The sales screen's keyboard map: a key matches by its Qt key code, so the main
// row and the numeric pad (KeypadModifier) both work; the text typed decides only
// for keys the map does not name.
HardwareKeyAction hardwareKeyAction(int key, const QString &text, Qt::KeyboardModifiers modifiers);

// The name keyActionRequested carries for a screen action; empty for the others.
QString hardwareActionName(HardwareKeyAction::Kind kind);

} // namespace orvek
