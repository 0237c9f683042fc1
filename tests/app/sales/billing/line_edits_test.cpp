// Changing lines after they were added: the line editor, the scale again, notes,
// and removing, with the kitchen's lines protected while tickets are on.
#include "billing_fixture.h"

#include "core/translations/app_translations.h"
#include "support/await_task.h"

#include <QSignalSpy>

using namespace orvek;
using namespace orvek::test;

namespace line_edits_test {

// Price 100 with tax id t5, which the fixture sets to 5 percent, so one tea comes to 105. The
// status is a parameter because the kitchen rules under test depend on it.
ProductModel tea(const char *status = "notSent", double quantity = 1)
{
    return ProductModel::fromJson(Json{{"id", "tea"}, {"name", "Tea"}, {"price", 100}, {"tax_id", "t5"},
                                       {"quantity", quantity}, {"line_id", "line-tea"}, {"kot_send_status", status}});
}

// This line has no tax id, so its total is simply 80 times the weight. That lets a test read the
// weight back from the grand total.
ProductModel rice(double kg)
{
    return ProductModel::fromJson(Json{{"id", "rice"}, {"name", "Rice"}, {"price", 80}, {"metadata", {{"unit", "kg"}}},
                                       {"weight", kg}, {"line_id", "line-rice"}});
}

// Loads the one tax rate the tea refers to before each test, on top of what the shared fixture
// builds.
class LineEdits : public BillingFixture
{
protected:
    void SetUp() override
    {
        BillingFixture::SetUp();
        billing->catalogue()->applyTaxes(QList<TaxsettingsModel>{tax("t5", 5)});
    }
    void TearDown() override
    {
        // The messenger is a single instance shared by all tests, and some answerers capture
        // locals of their test by reference. Clearing it here keeps an answerer from being called
        // after those locals are gone.
        Messenger::instance().setSheetAnswerer({});
        BillingFixture::TearDown();
    }
    // The index is a position in the order as it is now, so after a removal the same number can
    // mean another line.
    const ProductModel &at(int i) const { return billing->lines()->items().at(i); }
};

enum class Mode { sale, editingBill, refunding };

// One row of the removal table: the kitchen setting, the kind of sale and the line's status
// before, and what is left of the line after.
struct Removal
{
    const char *name;
    bool kot;
    Mode mode;
    const char *status;
    const char *after; // the line's status afterwards, or "" when it left the order
};

// A sent line is kept and marked cancelled just when kitchen tickets are on and the screen is in a
// plain sale. Turning tickets off, editing a bill or refunding makes the same sent line leave, and
// so does a status that says the kitchen never had it. A line already cancelled stays as it is.
const Removal removals[] = {
    {"kotSentIsCancelledInPlace", true, Mode::sale, "sent", "cancelled"},
    {"kotCancelledStaysCancelled", true, Mode::sale, "cancelled", "cancelled"},
    {"kotDueLineLeaves", true, Mode::sale, "notSent", ""},
    {"kotOffSentLineLeaves", false, Mode::sale, "sent", ""},
    {"editingABillSentLineLeaves", true, Mode::editingBill, "sent", ""},
    {"refundingSentLineLeaves", true, Mode::refunding, "sent", ""},
    {"notForTheKitchenLeaves", true, Mode::sale, "notApplicable", ""},
};

TEST_F(LineEdits, RemovingALineFollowsItsKitchenStatus)
{
    // The fixture is set up anew for each row, so lines, modes and recorded sounds do not leak
    // into the next. The call names the base class and so bypasses the override above, which is
    // why the taxes are applied again here.
    for (const Removal &r : removals) {
        SCOPED_TRACE(r.name);
        BillingFixture::SetUp();
        billing->catalogue()->applyTaxes(QList<TaxsettingsModel>{tax("t5", 5)});
        billing->till()->setKOTEnable(r.kot);
        billing->context()->setEditModes(r.mode == Mode::editingBill, r.mode == Mode::refunding, false);
        // The rice goes first so that the tea under test sits at index 1 and the rice remains as
        // the line still to be paid.
        billing->loadOrderItems({rice(1), tea(r.status)});
        billing->edits()->removeItemAt(1);
        const bool stays = *r.after != '\0';
        ASSERT_EQ(billing->lines()->items().size(), stays ? 2 : 1);
        if (stays) {
            EXPECT_EQ(at(1).kotSendStatusText(), r.after);
        }
        // A cancelled line counts in no total: only the rice is left to pay.
        EXPECT_EQ(billing->amounts()->grandTotal().toDouble(), 80.0);
        // Comparing with a list of one entry asks for exactly one sound, whether the line left or
        // was cancelled in place.
        EXPECT_EQ(sound->played, QStringList{"sounds/remove.mp3"});
    }
}

TEST_F(LineEdits, RemovingKeepsTheSelectionOnItsLine)
{
    // The Bun is selected at row 2. Removing row 0 moves it to row 1 and the selection must follow
    // it there; removing the Bun itself leaves no selection, which is -1.
    billing->loadOrderItems({tea(), rice(1), ProductModel::fromJson(Json{{"name", "Bun"}, {"price", 5}})});
    billing->lines()->setSelectedIndex(2);
    billing->edits()->removeItemAt(0);
    EXPECT_EQ(billing->lines()->selectedIndex(), 1);
    billing->edits()->removeItemAt(1);
    EXPECT_EQ(billing->lines()->selectedIndex(), -1);
}

// An index past the end or below zero must be ignored. The second removal at 0 meets an order that
// is already empty, where the totals must come out as zero.
TEST_F(LineEdits, RemovingOutsideTheOrderChangesNoLine)
{
    billing->loadOrderItems({tea()});
    billing->edits()->removeItemAt(5);
    billing->edits()->removeItemAt(-1);
    EXPECT_EQ(billing->lines()->items().size(), 1);
    billing->edits()->removeItemAt(0);
    billing->edits()->removeItemAt(0); // an empty order: nothing to remove, nothing to pay
    EXPECT_TRUE(billing->lines()->items().isEmpty());
    EXPECT_EQ(billing->amounts()->discount().toDouble(), 0.0);
    EXPECT_EQ(billing->amounts()->grandTotal().toDouble(), 0.0);
}

TEST_F(LineEdits, ANoteIsRefusedOnlyOnTheKitchensLines)
{
    QSignalSpy saves(billing.get(), &BillingController::autoSaveRequested);
    billing->till()->setKOTEnable(true);
    billing->loadOrderItems({tea("sent")});
    // Cleared after loading, so the counts below belong to the notes alone.
    saves.clear();
    billing->edits()->updateProductNote(0, QStringLiteral("no sugar"));
    EXPECT_TRUE(at(0).noteText().isEmpty());
    EXPECT_TRUE(toasts().contains(trKey("cannot_modify_items")));
    EXPECT_EQ(saves.size(), 0);

    // The line is still marked sent; with tickets off that status no longer protects it. The note
    // is taken, one save is asked for, and the status stays.
    billing->till()->setKOTEnable(false);
    billing->edits()->updateProductNote(0, QStringLiteral("no sugar"));
    EXPECT_EQ(at(0).noteText(), "no sugar");
    EXPECT_EQ(at(0).kotSendStatusText(), "sent");
    EXPECT_EQ(saves.size(), 1);

    billing->edits()->updateProductNote(3, QStringLiteral("lost")); // outside the order
    EXPECT_EQ(saves.size(), 1);
}

TEST_F(LineEdits, TheKitchenNoteIsTheOrdersAndIsSaved)
{
    QSignalSpy saves(billing.get(), &BillingController::autoSaveRequested);
    // The trailing space is deliberate input: the note must come back untrimmed from the getter,
    // from the property a view reads and from the held order.
    billing->edits()->updateKOTNote(QStringLiteral("parcel all "));
    EXPECT_EQ(billing->lines()->kotNote(), "parcel all ");
    EXPECT_EQ(billing->lines()->property("kotNote").toString(), "parcel all ");
    EXPECT_EQ(billing->held()->buildHeldOrderPayload()["note"], "parcel all ");
    EXPECT_EQ(saves.size(), 1);
}

TEST_F(LineEdits, ReMeasuringTakesAStableWeightAndKeepsTheStatus)
{
    billing->till()->setKOTEnable(true);
    auto sent = rice(0.5);
    sent.kotSendStatus = QStringLiteral("sent");
    billing->loadOrderItems({sent});
    // A stable reading of zero must not replace the weight, or an empty scale would wipe out the
    // 0.5 kg already on the line.
    scale.publish(reading(0, true, "kg", "0.000 kg"));
    billing->edits()->reMesure(0);
    EXPECT_EQ(at(0).weightValue(), 0.5);
    scale.publish(reading(1.25, true, "kg", "1.250 kg"));
    billing->edits()->reMesure(0);
    // Index 4 lies outside this order of one line and must change nothing. The total then confirms
    // the new weight: 80 * 1.25 = 100.
    billing->edits()->reMesure(4);
    EXPECT_EQ(at(0).weightValue(), 1.25);
    EXPECT_EQ(at(0).kotSendStatusText(), "sent");
    EXPECT_EQ(billing->amounts()->grandTotal().toDouble(), 100.0);
}

TEST_F(LineEdits, TheEditorWritesNamePriceAndAmountBack)
{
    billing->till()->setKOTEnable(true);
    billing->loadOrderItems({tea("sent", 0)});
    QVariantMap shown;
    // The answerer stands in for the cashier: it records what the editor was opened with and
    // answers at once with the edited values.
    Messenger::instance().setSheetAnswerer([&](const QString &, const QVariantMap &properties) {
        shown = properties;
        return QVariant(QVariantMap{{"name", "Masala Tea"}, {"price", 120.0}, {"quantity", 2.5}});
    });
    const auto edited = awaitTask(billing->edits()->showEditDialog(at(0), true, 0));
    ASSERT_TRUE(edited);
    EXPECT_EQ(shown.value("title").toString(), trKey("edit_product"));
    EXPECT_EQ(shown.value("confirmLabel").toString(), trKey("update"));
    EXPECT_EQ(at(0).nameText(), "Masala Tea");
    EXPECT_EQ(at(0).currentQuantity(), Quantity::real(2.5));
    // The line's tax is recomputed from the new price and amount: 120 * 2.5 = 300, and 5 percent
    // of that is 15.00, or 1500 cents. The total is 315.
    EXPECT_EQ(at(0).tax, Money::fromCents(1500));
    EXPECT_EQ(at(0).kotSendStatusText(), "sent"); // the editor leaves the kitchen status
    EXPECT_EQ(billing->amounts()->grandTotal().toDouble(), 315.0);
}

// The editor answers with the same quantity key for both kinds of line; for a weighed one the
// number must land in the weight, giving 80 * 0.75 = 60. An answer without a name leaves the name
// as it was.
TEST_F(LineEdits, TheEditorSetsTheWeightOfAWeighedLine)
{
    billing->loadOrderItems({rice(1)});
    Messenger::instance().setSheetAnswerer(
        [](const QString &, const QVariantMap &) { return QVariant(QVariantMap{{"price", 80.0}, {"quantity", 0.75}}); });
    awaitTask(billing->edits()->showEditDialog(at(0), true, 0));
    EXPECT_EQ(at(0).weightValue(), 0.75);
    EXPECT_EQ(at(0).nameText(), "Rice");
    EXPECT_EQ(billing->amounts()->grandTotal().toDouble(), 60.0);
}

TEST_F(LineEdits, ADismissedOrEmptyEditorChangesNothing)
{
    billing->loadOrderItems({tea()});
    const Json before = at(0).toJson();
    // Three answers that must not edit: an invalid variant for a dismissed editor, a quantity of
    // zero, and a quantity that is not a number. The last two carry a new price, so the comparison
    // of the whole line also shows that no half of an answer is applied.
    for (const QVariant &answer : {QVariant(), QVariant(QVariantMap{{"price", 5.0}, {"quantity", 0.0}}),
                                   QVariant(QVariantMap{{"price", 5.0}, {"quantity", "abc"}})}) {
        Messenger::instance().setSheetAnswerer([&](const QString &, const QVariantMap &) { return answer; });
        EXPECT_FALSE(awaitTask(billing->edits()->showEditDialog(at(0), true, 0)));
        EXPECT_EQ(at(0).toJson(), before);
    }
}

// The edit starts with index 1, but by the time the answer arrives the tea has moved to index 0.
// Writing back by the old index would miss it, so the result is checked on the line's name and its
// new quantity.
TEST_F(LineEdits, AnEditGoesToItsLineEvenWhenTheOrderMovedMeanwhile)
{
    billing->loadOrderItems({rice(1), tea()});
    Messenger::instance().setSheetAnswerer([this](const QString &, const QVariantMap &) {
        billing->edits()->removeItemAt(0); // the rice leaves while the editor is open
        return QVariant(QVariantMap{{"price", 100.0}, {"quantity", 4.0}});
    });
    awaitTask(billing->edits()->showEditDialog(at(1), true, 1));
    ASSERT_EQ(billing->lines()->items().size(), 1);
    EXPECT_EQ(at(0).nameText(), "Tea");
    EXPECT_EQ(at(0).quantityValue(), 4.0);
}

} // namespace line_edits_test
