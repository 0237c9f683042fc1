/*
 * Turns one key press into a keypad string or a screen action, keeping no state between presses.
 * Digits are tried first, then the named key codes, and the typed text comes last, so the first
 * match wins. Whatever none of them takes comes back as the default action, which is unhandled.
 */
#include "sales/screens/billing/controllers/hardware_key_map.h"
#include "sales/screens/billing/models/keypad_keys.h"

namespace orvek {

namespace {

using Kind = HardwareKeyAction::Kind;


HardwareKeyAction send(const QString &key)
{
    return {Kind::keypadKey, key};
}

HardwareKeyAction send(const char *key)
{
    return send(QString::fromUtf8(key));
}

// The characters a key may type into the entry as themselves: letters reach
// member codes, signs reach the grammar, which drops what it cannot read.
bool isEntryCharacter(const QString &text)
{
    // Keys that type nothing give an empty text, which must be turned away before front() is
    // called. A character outside the basic plane takes two QChars and is refused as well.
    if (text.size() != 1)
        return false;
    const QChar c = text.front();
    if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
        return true;
    return QStringLiteral("!#$%^&*()_+-=[]{};:\\,.<>/?@|\"").contains(c) || text == KeypadKeys::priceKey;
}

} // namespace

HardwareKeyAction hardwareKeyAction(int key, const QString &text, Qt::KeyboardModifiers modifiers)
{
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        if (shift && key == Qt::Key_5)
            return send("%");
        if (shift && key == Qt::Key_8)
            return send("*");
        // The digit is the distance from Key_0: Key_7 gives '0' + 7, so "7". Shift changes only 5
        // and 8 here.
        return send(QString(QChar(u'0' + (key - Qt::Key_0))));
    }
    switch (key) {
    case Qt::Key_Period:
        return send(".");
    case Qt::Key_Comma:
        // Numeric pads of comma locales type the decimal point as a comma.
        if (modifiers.testFlag(Qt::KeypadModifier))
            return send(".");
        // A main-row comma leaves the switch and is sent as "," by the text check below.
        break;
    case Qt::Key_Plus:
        return send("+");
    case Qt::Key_Equal:
        if (shift)
            return send("+");
        // Without Shift the typed "=" passes the text check, so it sends the same string as
        // Return.
        break;
    case Qt::Key_Minus:
        return send("-");
    case Qt::Key_Asterisk:
        return send("*");
    case Qt::Key_Slash:
        return send(KeypadKeys::priceKey);
    case Qt::Key_Percent:
    case Qt::Key_D:
        return send("%");
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return send("=");
    case Qt::Key_Backspace:
        return send("\u232B");
    case Qt::Key_Escape:
        return send("ESCAPE");
    case Qt::Key_Delete:
        return {Kind::removeBill, {}};
    case Qt::Key_F1:
        return {Kind::scanQRCode, {}};
    case Qt::Key_F2:
        return {Kind::cycleView, {}};
    default:
        break;
    }
    if (isEntryCharacter(text))
        return send(text);
    return {};
}

QString hardwareActionName(HardwareKeyAction::Kind kind)
{
    switch (kind) {
    case Kind::removeBill:
        return QStringLiteral("removeBill");
    case Kind::scanQRCode:
        return QStringLiteral("scanQRCode");
    case Kind::cycleView:
        return QStringLiteral("cycleView");
    case Kind::unhandled:
    case Kind::keypadKey:
        break;
    }
    return {};
}

} // namespace orvek
