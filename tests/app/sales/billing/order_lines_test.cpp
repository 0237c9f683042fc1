// The order's lines as a part of the sales screen: the lines, the selected row,
// the count of open items and the kitchen note each tell the view of their own move.
#include "billing_fixture.h"

#include <QSignalSpy>

using namespace orvek;
using namespace orvek::test;

namespace order_lines_test {

// This fixture has the same name as the class it tests and hides it inside this namespace, so the
// test body has to write orvek::OrderLines in full.
class OrderLines : public BillingFixture
{
protected:
    void SetUp() override
    {
        BillingFixture::SetUp();
        billing->catalogue()->applyTaxes(QList<TaxsettingsModel>{tax("t5", 5)});
        billing->catalogue()->applyProducts(QList<ProductModel>{
            product(R"({"id": "p1", "name": "Tea", "price": 10, "barcode": "100", "tax_id": "t5"})"),
            product(R"({"id": "p2", "name": "Cake", "price": 40, "barcode": "200", "tax_id": "t5"})")});
    }

    // Sends the keys one at a time, as the keypad would: "5+" is two presses.
    void press(const char *keys)
    {
        for (const QChar key : QString::fromLatin1(keys))
            billing->onButtonPressed(QString(key));
    }
};

// A line moving is not a selection moving, nor a note: a view bound to one of them
// reads it again only when that one moved.
TEST_F(OrderLines, EachPropertyAnnouncesOnlyItsOwnMove)
{
    orvek::OrderLines *lines = billing->lines();
    QSignalSpy items(lines, &orvek::OrderLines::itemsChanged);
    QSignalSpy selected(lines, &orvek::OrderLines::selectedIndexChanged);
    QSignalSpy openItems(lines, &orvek::OrderLines::openItemCountChanged);
    QSignalSpy kotNote(lines, &orvek::OrderLines::kotNoteChanged);
    // The four numbers are exact counts, so a signal sent twice fails just as a missing one does.
    struct Step
    {
        const char *name;
        std::function<void()> act;
        int items, selected, openItems, kotNote; // signals each step sends
    };
    const std::vector<Step> steps = {
        {"a line added", [&] { addByCode("100"); }, 1, 0, 0, 0},
        {"a second line", [&] { addByCode("200"); }, 1, 0, 0, 0},
        {"the first line selected", [&] { lines->setSelectedIndex(0); }, 0, 1, 0, 0},
        {"the same line selected again", [&] { lines->setSelectedIndex(0); }, 0, 0, 0, 0},
        {"an open item typed", [&] { press("5+"); }, 1, 0, 1, 0},
        {"the kitchen note", [&] { billing->edits()->updateKOTNote(QStringLiteral("parcel")); }, 0, 0, 0, 1},
        {"the same kitchen note", [&] { billing->edits()->updateKOTNote(QStringLiteral("parcel")); }, 0, 0, 0, 0},
        {"a line's note", [&] { billing->edits()->updateProductNote(1, QStringLiteral("no sugar")); }, 1, 0, 0, 0},
        {"the lines as they are", [&] { billing->loadOrderItems(lines->items()); }, 0, 0, 0, 0},
        {"a line after the selection removed", [&] { billing->edits()->removeItemAt(2); }, 1, 0, 0, 0},
        {"a line before the selection removed",
         [&] {
             // Selecting row 1 is preparation and sends a signal of its own, so the spy is cleared
             // before the removal. The one signal counted is the selection following its line from
             // row 1 to row 0.
             lines->setSelectedIndex(1);
             selected.clear();
             billing->edits()->removeItemAt(0);
         },
         1, 1, 0, 0},
        {"the selected line removed", [&] { billing->edits()->removeItemAt(0); }, 1, 1, 0, 0},
        {"a line again, and the order cleared",
         [&] {
             // The order is empty by now, so a line is added to give the clearing something to
             // remove; its own signal is dropped from the count.
             addByCode("100");
             items.clear();
             billing->resetLocalOrderState();
         },
         1, 0, 1, 0},
        {"the screen back to a plain sale", [&] { billing->resetToStandardMode(); }, 0, 0, 0, 1},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        // All four spies are cleared before a step acts, so a count never includes signals of an
        // earlier step.
        items.clear();
        selected.clear();
        openItems.clear();
        kotNote.clear();
        step.act();
        EXPECT_EQ(items.count(), step.items);
        EXPECT_EQ(selected.count(), step.selected);
        EXPECT_EQ(openItems.count(), step.openItems);
        EXPECT_EQ(kotNote.count(), step.kotNote);
    }
    EXPECT_TRUE(lines->items().isEmpty());
    EXPECT_EQ(lines->selectedIndex(), -1);
    EXPECT_EQ(lines->openItemCount(), 0);
    EXPECT_EQ(lines->kotNote(), QString());
}

} // namespace order_lines_test
