// The sales screen's keyboard map as one table, and the keys reaching the order.
#include "billing_fixture.h"

#include "sales/screens/billing/controllers/hardware_key_map.h"

#include <QSignalSpy>

using namespace orvek;
using namespace orvek::test;

namespace {

using Kind = HardwareKeyAction::Kind;

// One key press and the action expected for it. The test compares the sent key for every row, so
// it must stay empty for actions other than keypadKey.
struct KeyCase
{
    const char *name;
    int key;
    const char *text;
    Qt::KeyboardModifiers modifiers;
    Kind kind;
    const char *sent = ""; // the keypad key string, for keypadKey
};

constexpr auto none = Qt::NoModifier;
constexpr auto shift = Qt::ShiftModifier;
constexpr auto pad = Qt::KeypadModifier;

// The rows pin down which input decides. Shift with the pad's 5 carries the text "5" and still
// gives "%", so there the key and modifier win over the text. A comma becomes a decimal point only
// with the keypad modifier. The rupee sign arrives with an unknown key, so its text alone decides,
// while two characters at once are refused.
const KeyCase keys[] = {
    {"digit", Qt::Key_7, "7", none, Kind::keypadKey, "7"},
    {"padDigit", Qt::Key_0, "0", pad, Kind::keypadKey, "0"},
    {"shiftFiveIsPercent", Qt::Key_5, "%", shift, Kind::keypadKey, "%"},
    {"shiftPadFiveIsPercent", Qt::Key_5, "5", shift | pad, Kind::keypadKey, "%"},
    {"shiftEightIsTimes", Qt::Key_8, "*", shift, Kind::keypadKey, "*"},
    {"shiftOtherDigitStaysADigit", Qt::Key_3, "3", shift, Kind::keypadKey, "3"},
    {"fullStop", Qt::Key_Period, ".", none, Kind::keypadKey, "."},
    {"padDecimalPoint", Qt::Key_Period, ".", pad, Kind::keypadKey, "."},
    {"padDecimalComma", Qt::Key_Comma, ",", pad, Kind::keypadKey, "."},
    {"mainRowCommaIsItself", Qt::Key_Comma, ",", none, Kind::keypadKey, ","},
    {"plus", Qt::Key_Plus, "+", shift, Kind::keypadKey, "+"},
    {"padPlus", Qt::Key_Plus, "+", pad, Kind::keypadKey, "+"},
    {"shiftEqualsIsPlus", Qt::Key_Equal, "=", shift, Kind::keypadKey, "+"},
    {"equalsAloneRunsTheEntry", Qt::Key_Equal, "=", none, Kind::keypadKey, "="},
    {"minus", Qt::Key_Minus, "-", none, Kind::keypadKey, "-"},
    {"asterisk", Qt::Key_Asterisk, "*", pad, Kind::keypadKey, "*"},
    {"slashIsThePriceKey", Qt::Key_Slash, "/", none, Kind::keypadKey, "₹"},
    {"percent", Qt::Key_Percent, "%", shift, Kind::keypadKey, "%"},
    {"enter", Qt::Key_Return, "\r", none, Kind::keypadKey, "="},
    {"padEnter", Qt::Key_Enter, "\r", pad, Kind::keypadKey, "="},
    {"backspace", Qt::Key_Backspace, "\b", none, Kind::keypadKey, "⌫"},
    {"escape", Qt::Key_Escape, "\x1b", none, Kind::keypadKey, "ESCAPE"},
    {"delete", Qt::Key_Delete, "\x7f", none, Kind::removeBill},
    {"lowerD", Qt::Key_D, "d", none, Kind::keypadKey, "%"},
    {"upperD", Qt::Key_D, "D", shift, Kind::keypadKey, "%"},
    {"f1", Qt::Key_F1, "", none, Kind::scanQRCode},
    {"f2", Qt::Key_F2, "", none, Kind::cycleView},
    {"letterC", Qt::Key_C, "C", shift, Kind::keypadKey, "C"},
    {"lowerLetter", Qt::Key_X, "x", none, Kind::keypadKey, "x"},
    {"atSign", Qt::Key_At, "@", shift, Kind::keypadKey, "@"},
    {"verticalBar", Qt::Key_Bar, "|", shift, Kind::keypadKey, "|"},
    {"doubleQuote", Qt::Key_QuoteDbl, "\"", shift, Kind::keypadKey, "\""},
    {"rupeeSign", Qt::Key_unknown, "₹", none, Kind::keypadKey, "₹"},
    {"tildeIsNotHandled", Qt::Key_AsciiTilde, "~", shift, Kind::unhandled},
    {"accentedLetterIsNotHandled", Qt::Key_Eacute, "é", none, Kind::unhandled},
    {"twoCharactersAreNotHandled", Qt::Key_unknown, "ab", none, Kind::unhandled},
    {"shiftAloneIsNotHandled", Qt::Key_Shift, "", shift, Kind::unhandled},
    {"f3IsNotHandled", Qt::Key_F3, "", none, Kind::unhandled},
};

// The trace names the row in a failure, and since the checks don't stop the loop, one run shows
// all rows that differ. The strings go through fromUtf8 because signs such as "₹" take several
// bytes.
TEST(HardwareKeyMap, EachKeyHasItsAction)
{
    for (const KeyCase &c : keys) {
        SCOPED_TRACE(c.name);
        const HardwareKeyAction action = hardwareKeyAction(c.key, QString::fromUtf8(c.text), c.modifiers);
        EXPECT_EQ(int(action.kind), int(c.kind));
        EXPECT_EQ(action.key, QString::fromUtf8(c.sent));
    }
}

class HardwareKeys : public BillingFixture
{
protected:
    // Sends a key the way the screen does, with the modifiers as a plain int, and returns whether
    // the keypad handled it.
    bool press(int key, const char *text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        return billing->keypad()->handleHardwareKey(key, QString::fromUtf8(text), int(modifiers));
    }
};

TEST_F(HardwareKeys, KeysFeedTheKeypadAndScreenActionsAreAsked)
{
    // The "*" key below needs a line to act on; this one starts with quantity 1.
    billing->loadOrderItems({product(R"({"name": "Tea", "price": 10, "quantity": 1})")});
    QSignalSpy actions(billing->keypad(), &OrderKeypad::keyActionRequested);

    EXPECT_TRUE(press(Qt::Key_3, "3"));
    EXPECT_EQ(billing->keypad()->inputValue(), "3");
    // The typed 3 becomes the line's quantity, replacing the 1, and the entry is cleared for the
    // next number.
    EXPECT_TRUE(press(Qt::Key_8, "*", Qt::ShiftModifier));
    EXPECT_EQ(billing->lines()->items()[0].quantityValue(), 3.0);
    EXPECT_TRUE(billing->keypad()->inputValue().isEmpty());

    // F2 and Delete count as handled, but the keypad only asks for them by signal, giving the
    // action's name.
    EXPECT_TRUE(press(Qt::Key_F2, ""));
    EXPECT_TRUE(press(Qt::Key_Delete, ""));
    // Exactly two signals also shows that the digit and "*" asked for no screen action. The check
    // must stop the test on failure, as the lines below index into the list.
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0][0].toString(), "cycleView");
    EXPECT_EQ(actions[1][0].toString(), "removeBill");

    // An unhandled key returns false and leaves the entry as it was.
    EXPECT_FALSE(press(Qt::Key_AsciiTilde, "~"));
    EXPECT_TRUE(billing->keypad()->inputValue().isEmpty());
}

} // namespace
