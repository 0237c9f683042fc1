// The keypad's entry language as one table: a starting order, the keys pressed,
// and what the order, the entry and the toasts look like afterwards.
#include "billing_fixture.h"

#include "core/translations/app_translations.h"

#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <vector>

using namespace orvek;
using namespace orvek::test;

namespace keypad_grammar_test {

// Runs the sales keypad from rows of a table and compares what the order, the entry, the toasts
// and the refund total look like afterwards. Line builders make products whose barcodes match the
// catalogue that start() loads, so typed codes find them, and describe() flattens each resulting
// line into one comparable string. start() must run before any key is pressed, since it rebuilds
// the fixture and then applies modes, lines and selection. The tests after the table cover what a
// row cannot express: tax totals, sounds, selection, open item numbering and signal counts.
ProductModel line(const char *name, double amount, bool weighed, const char *status = "notSent", double price = 10)
{
    // The barcodes repeat those start() gives the catalogue, 100 for the counted product and 200
    // for the weighed one. The line id comes from the name alone, so two lines of the same name in
    // one order would share an id.
    Json json{{"id", name}, {"name", name}, {"price", price}, {"barcode", weighed ? "200" : "100"},
              {"line_id", std::string("line-") + name}, {"kot_send_status", status}};
    // A line carries either a weight with the unit kg or a quantity, never both, and describe()
    // picks the amount to print by the same distinction.
    if (weighed) {
        json["metadata"] = {{"unit", "kg"}};
        json["weight"] = amount;
    } else {
        json["quantity"] = amount;
    }
    return ProductModel::fromJson(json);
}

ProductModel tea(double quantity, const char *status = "notSent") { return line("Tea", quantity, false, status); }
ProductModel rice(double kg, const char *status = "notSent") { return line("Rice", kg, true, status, 80); }

// "Tea 3@10 notSent": name, quantity (or weight in kg), unit price, kitchen status.
QString describe(const ProductModel &l)
{
    // QString::number keeps six significant digits by default, so 2.5 prints as "2.5" and the
    // largest quantity, 99999, still prints in full rather than with an exponent.
    const QString amount = l.isWeighed() ? QString::number(l.weightValue()) + "kg" : QString::number(l.quantityValue());
    // A line without a kitchen status leaves the trailing blank in place, which is why the open
    // items expected without KOT end in a space, as in "Open Item 1 1@0 ".
    return QStringLiteral("%1 %2@%3 %4").arg(l.nameText(), amount, QString::number(l.priceValue().toDouble()), l.kotSendStatusText());
}

// What start() sets up before the first key. Rows fill it by position, so {{tea(1)}, false, false,
// true} means refunding; a field inserted in the middle would silently shift the meaning of
// existing rows.
struct Start
{
    QList<ProductModel> lines;
    bool kot = false;
    bool editing = false;  // editing a stored bill
    bool refunding = false;
    // -1 means no line is selected; a row that needs a particular target among several lines gives
    // its index, as selectedLineIsTheTarget does with 0.
    int selected = -1;
};

// One row of the table, filled by position like Start. The defaults are expectations too: a row
// that stops after the order still demands an empty entry, no toast and no refund.
struct Sequence
{
    const char *name;
    Start start;
    // Blanks are separators only, so "4 2 ESCAPE" is three presses, and a name of several letters
    // counts as one key.
    const char *keys; // key strings, separated by blanks
    QStringList order;  // the lines afterwards, described
    const char *entry = "";
    // Null is a check of its own: the row then fails if any toast was shown.
    const char *toast = nullptr; // a translation key that must have shown
    // Compared only as none against some, through the refund total being above zero; the exact
    // number of picks is not checked.
    int refundPicks = 0;
};

const Sequence sequences[] = {
    // quantities and weights: "<number>*"
    {"quantity", {{tea(1)}}, "3 *", {"Tea 3@10 notSent"}},
    {"quantityBelowOneIsOne", {{tea(4)}}, "0 . 5 *", {"Tea 1@10 notSent"}},
    {"fractionalQuantity", {{tea(1)}}, "2 . 5 *", {"Tea 2.5@10 notSent"}},
    {"weight", {{rice(1)}}, "0 . 5 *", {"Rice 0.5kg@80 notSent"}},
    {"fourDecimalsMatchNothing", {{tea(1)}}, "1 . 2 3 4 5 *", {"Tea 1@10 notSent"}},
    {"zeroQuantityIgnored", {{tea(2)}}, "0 *", {"Tea 2@10 notSent"}},
    {"selectedLineIsTheTarget", {{tea(1), rice(1)}, false, false, false, 0}, "5 *",
     {"Tea 5@10 notSent", "Rice 1kg@80 notSent"}},
    // prices: "<number>₹"
    {"price", {{tea(1)}}, "4 9 . 5 ₹", {"Tea 1@49.5 notSent"}},
    {"zeroPriceIgnored", {{tea(1)}}, "0 ₹", {"Tea 1@10 notSent"}},
    {"priceOnASentLine", {{tea(1, "sent")}, true}, "4 9 . 5 ₹", {"Tea 1@49.5 sent"}},
    // a third decimal rounds half-up to cents, as the decimal typed (1.005 is no 1.00499... double)
    {"priceThirdDecimalHalfUp", {{tea(1)}}, "1 . 0 0 5 ₹", {"Tea 1@1.01 notSent"}},
    {"priceThirdDecimalHalfUpAgain", {{tea(1)}}, "2 . 6 7 5 ₹", {"Tea 1@2.68 notSent"}},
    {"priceThirdDecimalBelowHalf", {{tea(1)}}, "2 . 6 7 4 ₹", {"Tea 1@2.67 notSent"}},
    // open items: "<number>+"
    {"openItemAtZero", {}, "0 +", {"Open Item 1 1@0 "}},
    {"thirdOpenItem", {}, "1 + 2 + 2 5 +", {"Open Item 1 1@1 ", "Open Item 2 1@2 ", "Open Item 3 1@25 "}},
    {"openItemWithKotIsDue", {{}, true}, "7 +", {"Open Item 1 1@7 notSent"}},
    {"openItemThirdDecimalHalfUp", {}, "1 . 0 0 5 +", {"Open Item 1 1@1.01 "}},
    // steps on an empty entry
    {"plusGrows", {{tea(2)}}, "+", {"Tea 3@10 notSent"}},
    {"minusShrinks", {{tea(3)}}, "-", {"Tea 2@10 notSent"}},
    {"minusOnOneRemoves", {{tea(1)}}, "-", {}},
    {"minusOnLightWeightRemoves", {{rice(0.8)}}, "-", {}},
    {"minusOnWeightTakesAKilo", {{rice(2.5)}}, "-", {"Rice 1.5kg@80 notSent"}},
    {"plusOnNoWeightIsOneKilo", {{rice(0)}}, "+", {"Rice 1kg@80 notSent"}},
    {"numberThenMinusMatchesNothing", {{tea(1)}}, "5 -", {"Tea 1@10 notSent"}},
    // editing the entry
    {"backspace", {}, "1 2 ⌫", {}, "1"},
    {"backspaceOnEmpty", {}, "⌫", {}, ""},
    {"escapeOnEmpty", {}, "ESCAPE", {}, ""},
    {"escapeClears", {}, "4 2 ESCAPE", {}, ""},
    {"percentKeepsTheEntry", {{tea(1)}}, "1 2 %", {"Tea 1@10 notSent"}, "12"},
    {"checkoutKeepsTheEntry", {{tea(1)}}, "1 2 . 5 =", {"Tea 1@10 notSent"}, "12.5"},
    // No store has that member: the lookup says so, whichever client it reached.
    {"memberCodeKeepsTheEntry", {}, "C 0 0 4 2 =", {}, "C0042", "membership_not_found"},
    // product codes: digits then "="
    {"codeAddsTheProduct", {}, "1 0 0 =", {"Tea 1@10 notSent"}},
    {"sameCodeTwiceMerges", {}, "1 0 0 = 1 0 0 =", {"Tea 2@10 notSent"}},
    {"unknownCode", {{tea(1)}}, "5 5 5 =", {"Tea 1@10 notSent"}, "", "product_not_found"},
    {"refundPick", {{tea(1)}, false, false, true}, "1 0 0 =", {"Tea 1@10 notSent"}, "100", nullptr, 1},
    {"refundPickTwiceUnpicks", {{tea(1)}, false, false, true}, "1 0 0 = =", {"Tea 1@10 notSent"}, "100", nullptr, 0},
    {"refundCodeNotInTheBill", {{tea(1)}, false, false, true}, "9 9 =", {"Tea 1@10 notSent"}, "99",
     "item_not_found_in_bill"},
    // the kitchen has the line
    {"kotPlusOnSent", {{tea(1, "sent")}, true}, "+", {"Tea 1@10 sent"}, "", "cannot_modify_items"},
    {"kotMinusOnCancelled", {{tea(1, "cancelled")}, true}, "-", {"Tea 1@10 cancelled"}, "", "cannot_modify_items"},
    {"kotQuantityOnSent", {{tea(1, "sent")}, true}, "3 *", {"Tea 1@10 sent"}, "", "cannot_modify_items"},
    {"kotQuantityOnDue", {{tea(1)}, true}, "3 *", {"Tea 3@10 notSent"}},
    {"kotEditPlusKeepsStatus", {{tea(1, "sent")}, true, true}, "+", {"Tea 2@10 sent"}},
    {"kotEditWeighedPlusIsDue", {{rice(1, "sent")}, true, true}, "+", {"Rice 2kg@80 notSent"}},
    {"kotEditWeightKeepsStatus", {{rice(1, "sent")}, true, true}, "2 *", {"Rice 2kg@80 sent"}},
    {"kotWeightOnDue", {{rice(1)}, true}, "2 *", {"Rice 2kg@80 notSent"}},
    // input that makes no sense leaves the order as it was
    {"operatorsWithoutALine", {}, "+ - 3 * 4 ₹", {}},
    {"pointTwice", {{tea(1)}}, "1 . . 5 *", {"Tea 1@10 notSent"}},
    {"hugeQuantity", {{tea(1)}}, "9 9 9 9 9 9 9 9 *", {"Tea 1@10 notSent"}, "", "quantity_too_large"},
    {"hugeWeight", {{rice(1)}}, "1 0 0 0 0 0 *", {"Rice 1kg@80 notSent"}, "", "quantity_too_large"},
    {"largestQuantity", {{tea(1)}}, "9 9 9 9 9 *", {"Tea 99999@10 notSent"}},
    {"hugePrice", {{tea(1)}}, "8 9 0 1 2 3 4 5 6 7 8 9 ₹", {"Tea 1@10 notSent"}, "", "price_too_large"},
    {"hugeOpenItem", {}, "8 9 0 1 2 3 4 5 6 7 8 9 +", {}, "", "price_too_large"},
};

// Adds to the billing fixture a way to restart from a described order, so that one test can run
// many independent sequences.
class KeypadGrammar : public BillingFixture
{
protected:
    // Puts the controller into the described state. Calling it again within a test begins anew, so
    // whatever a test adds itself, such as taxes, has to come after this call.
    void start(const Start &s)
    {
        // GoogleTest has already run SetUp once by the time a test body starts, so this is a
        // repeat, and BillingFixture::SetUp has to bear being run many times with a single
        // TearDown at the end.
        BillingFixture::SetUp(); // a fresh order, toasts and sounds for each sequence
        // These names, prices and barcodes have to agree with tea() and rice(). "1 0 0 =" on an
        // empty order yields "Tea 1@10 notSent" from this entry, and sameCodeTwiceMerges depends
        // on both lookups giving the same product.
        billing->catalogue()->applyProducts(QList<ProductModel>{
            product(R"({"id": "Tea", "name": "Tea", "price": 10, "barcode": "100"})"),
            product(R"({"id": "Rice", "name": "Rice", "price": 80, "barcode": "200", "metadata": {"unit": "kg"}})")});
        billing->till()->setKOTEnable(s.kot);
        billing->context()->setEditModes(s.editing, s.refunding, false);
        billing->loadOrderItems(s.lines);
        // Comes after the lines are loaded, because the index refers to a place in that list.
        billing->lines()->setSelectedIndex(s.selected);
    }
};

TEST_F(KeypadGrammar, EachSequenceHasItsEffect)
{
    for (const Sequence &sequence : sequences) {
        // The checks in this loop are EXPECTs, so a failing row does not stop the ones after it,
        // and the trace puts the row's name into each failure.
        SCOPED_TRACE(sequence.name);
        start(sequence.start);
        // Decoded as UTF-8 because ₹ and ⌫ lie outside Latin-1; decoded otherwise, they would
        // match no key.
        for (const QString &key : QString::fromUtf8(sequence.keys).split(u' ', Qt::SkipEmptyParts))
            billing->onButtonPressed(key);
        QStringList order;
        for (const auto &l : billing->lines()->items())
            order << describe(l);
        // Comparing whole lists checks the number of lines and their sequence as well as each
        // line's text.
        EXPECT_EQ(order, sequence.order);
        EXPECT_EQ(billing->keypad()->inputValue(), QString::fromUtf8(sequence.entry));
        // After keys alone the display equals the entry. Only a product tile moves the two apart,
        // which EntryAndDisplayAnnounceOnlyTheirOwnMove covers.
        EXPECT_EQ(billing->keypad()->displayValue(), billing->keypad()->inputValue());
        if (sequence.toast) {
            // Cuts the translated text at its first @, where a placeholder begins, since the toast
            // shown has the real value there. What remains is matched as a prefix.
            const QString expected = trKey(QString::fromLatin1(sequence.toast)).section(u'@', 0, 0);
            // Reads toasts() afresh on each call, so a toast that arrives while qWaitFor is
            // polling is found.
            const auto shown = [&] {
                return std::any_of(toasts().cbegin(), toasts().cend(),
                                   [&](const QString &toast) { return toast.startsWith(expected); });
            };
            // A lookup at the backend answers after the keys; the grammar's own refusals at once.
            EXPECT_TRUE(QTest::qWaitFor(shown, 20000)) << toasts().join(" | ").toStdString();
        } else {
            // Checked without waiting: what counts is the toasts shown by the time the last key
            // has returned.
            EXPECT_TRUE(toasts().isEmpty()) << toasts().join(" | ").toStdString();
        }
        EXPECT_EQ(billing->refund()->refundTotal().toDouble() > 0, sequence.refundPicks > 0);
    }
}

TEST_F(KeypadGrammar, TotalsFollowEveryChange)
{
    start({{tea(1)}});
    billing->catalogue()->applyTaxes(QList<TaxsettingsModel>{tax("t5", 5)});
    auto taxed = tea(1);
    taxed.taxId = QStringLiteral("t5");
    // Loaded again because start() put in a tea without a tax id; this one refers to t5, which the
    // catalogue knows by now.
    billing->loadOrderItems({taxed});
    for (const char *key : {"3", "*", "2", "0", "₹"})
        billing->onButtonPressed(QString::fromUtf8(key));
    // Three pieces at the new price of 20 make 60, and 5% of that is 3, added on top for 63. The
    // step down then leaves 2 × 20 = 40 plus 2 of tax, which is 42.
    EXPECT_EQ(billing->amounts()->subtotal().toDouble(), 60.0);
    EXPECT_EQ(billing->amounts()->totalTax().toDouble(), 3.0);
    EXPECT_EQ(billing->amounts()->grandTotal().toDouble(), 63.0);
    billing->onButtonPressed("-");
    EXPECT_EQ(billing->amounts()->grandTotal().toDouble(), 42.0);
}

TEST_F(KeypadGrammar, EveryKeyClicksBeforeItActs)
{
    start({});
    for (const char *key : {"1", "0", "0", "="})
        billing->onButtonPressed(QString::fromLatin1(key));
    // Sounds queue behind one another, so the test ends each one to let the next begin. Four ends
    // bring out the fifth sound, the ding for the product found, behind the four clicks.
    for (int i = 0; i < 4; ++i)
        sound->end();
    EXPECT_EQ(sound->played, (QStringList{"sounds/click.mp3", "sounds/click.mp3", "sounds/click.mp3",
                                          "sounds/click.mp3", "sounds/ding.mp3"}));
}

TEST_F(KeypadGrammar, RemovingTheSelectedLineBySteppingClearsTheSelection)
{
    // Tea is selected and has a single piece, so one step down removes it instead of reducing it.
    start({{tea(1), rice(2)}, false, false, false, 0});
    billing->onButtonPressed("-");
    ASSERT_EQ(billing->lines()->items().size(), 1);
    EXPECT_EQ(billing->lines()->items()[0].nameText(), "Rice");
    // Rice has moved up to index 0, the index that was selected. A selection left at 0 would
    // silently pass to Rice, so it must go back to none.
    EXPECT_EQ(billing->lines()->selectedIndex(), -1);
    billing->onButtonPressed("-"); // now the last line
    // With nothing selected the step reaches Rice and takes a whole kilo, from 2 to 1.
    EXPECT_EQ(billing->lines()->items()[0].weightValue(), 1.0);
}

TEST_F(KeypadGrammar, ANewOrderCountsOpenItemsFromOneAgain)
{
    start({});
    for (const char *key : {"5", "+", "6", "+"})
        billing->onButtonPressed(QString::fromLatin1(key));
    // The first order got as far as Open Item 2. If the counter survived this reset, the next item
    // would be named Open Item 3.
    billing->resetLocalOrderState();
    for (const char *key : {"7", "+"})
        billing->onButtonPressed(QString::fromLatin1(key));
    ASSERT_EQ(billing->lines()->items().size(), 1);
    EXPECT_EQ(billing->lines()->items()[0].nameText(), "Open Item 1");
}

// The entry and its display each announce their own move: a product tile with a
// code takes the entry for its lookup and leaves the display as typed.
TEST_F(KeypadGrammar, EntryAndDisplayAnnounceOnlyTheirOwnMove)
{
    start({{tea(1)}});
    OrderKeypad *keypad = billing->keypad();
    QSignalSpy input(keypad, &OrderKeypad::inputValueChanged), display(keypad, &OrderKeypad::displayValueChanged);
    // Returns the presses as an action to run later. The keys are captured by copy because the
    // parameter is gone by the time the step runs.
    const auto press = [this](std::vector<const char *> keys) {
        return [this, keys] {
            for (const char *key : keys)
                billing->onButtonPressed(QString::fromUtf8(key));
        };
    };
    struct Step
    {
        const char *name;
        std::function<void()> act;
        int input, display; // signals each step sends
    };
    // The steps share one order and one entry, so their sequence matters. The backspace in the
    // second step clears the "1"; without it the later "3" would make 13. In the operator step the
    // "3" accounts for one signal of each kind and the "*" for two.
    const std::vector<Step> steps = {
        {"a digit", press({"1"}), 1, 1},
        {"the digit taken back", press({"\u232B"}), 1, 1},
        {"backspace on an empty entry", press({"\u232B"}), 0, 0},
        {"escape on an empty entry", press({"ESCAPE"}), 0, 0},
        {"an operator, read at once", press({"3", "*"}), 3, 3},
        {"a tile with a code", [&] { run(billing->entry()->addCatalogueProduct(*billing->catalogue()->findProductByCode("100"))); },
         2, 0},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // Emptied before each step, so the counts belong to that step alone.
        input.clear();
        display.clear();
        step.act();
        EXPECT_EQ(input.count(), step.input);
        EXPECT_EQ(display.count(), step.display);
    }
    // "3 *" set the line to 3 and the tile added one more to the same line, giving 4. The signals
    // were therefore counted on actions that really took effect.
    EXPECT_EQ(billing->lines()->items()[0].quantityValue(), 4.0);
}

} // namespace keypad_grammar_test
