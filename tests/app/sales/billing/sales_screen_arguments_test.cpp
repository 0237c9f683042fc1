// Entering the sales screen with a route's arguments: which order context it sets,
// whether the order in progress survives, and that a rebuild of the view on the
// same entry leaves an edit alone.
#include "sales_screen_fixture.h"

#include "core/storages/secure_storage.h"

using namespace orvek;
using namespace orvek::test;

namespace {

using Mode = BillingController::BillingMode;

// Enters the sales screen with different route arguments and checks the order context, the lines
// and the figures that result. Small builders make the argument maps. The parametrized test runs
// each entry over a sale already in progress, and the other tests follow longer paths, such as
// leaving an order and coming back to the home page. The number given to enter stands for the page
// entry: repeating it means the view is built again, a new one means a new entry.
QVariantMap table(const char *id, const char *label)
{
    return {{"id", QString::fromLatin1(id)}, {"label", QString::fromLatin1(label)}};
}

// The unit in the metadata decides how the quantity is read: qty makes 2 a count, while kg makes
// 1.5 a weight. No line id is given, so the screen has to assign one.
QVariantMap billLine(const char *productId, const char *name, double price, double quantity, const char *unit)
{
    return {{"product_id", QString::fromLatin1(productId)},
            {"product_name", QString::fromLatin1(name)},
            {"unit_price", price},
            {"tax", 0.0},
            {"quantity", quantity},
            {"store_id", "store-1"},
            {"metadata", QVariantMap{{"unit", QString::fromLatin1(unit)}, {"note", "no sugar"}}}};
}

// The discount of 5.00 belongs to the whole bill and comes off the sum of its lines. The link to
// the refunded bill sits inside the metadata, not beside the id.
QVariantMap storedBill()
{
    return {{"id", "bill-9"},
            {"invoice_number", "INV-9"},
            {"total_discount", 5.0},
            {"total_tax", 0.0},
            {"created_at", "2026-02-01T09:30:00Z"},
            {"metadata", QVariantMap{{"refund_of_bill_id", "bill-1"}}}};
}

struct EntryCase
{
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char *name;
    QVariantMap arguments;
    Mode mode;
    bool isEdit, isRefund, isRefundEdit;
    QStringList lines; // after entering, over a sale of one tea rung up on the home page
};

class SalesScreenEntry : public SalesScreenFixture, public ::testing::WithParamInterface<EntryCase>
{
};

TEST_P(SalesScreenEntry, SetsTheContextAndKeepsOrStartsTheOrder)
{
    const EntryCase &c = GetParam();
    // Each case starts from a sale of one tea, so the lines seen afterwards show whether the sale
    // was kept or replaced.
    enter(1, {}); // the home page
    billing->loadOrderItems({tea(1)});
    settle();

    // A number other than the home page's makes this a new entry, so the arguments are taken up.
    enter(2, c.arguments, true);
    EXPECT_EQ(billing->context()->billingMode(), c.mode);
    EXPECT_EQ(billing->context()->isRestaurantMode(), c.mode == Mode::restaurant);
    EXPECT_EQ(billing->context()->isEdit(), c.isEdit);
    EXPECT_EQ(billing->context()->isRefund(), c.isRefund);
    EXPECT_EQ(billing->context()->isRefundEdit(), c.isRefundEdit);
    EXPECT_EQ(lineNames(), c.lines);
}

// A table or a bill's lines replace the sale; without them the tea stays. The mode may come as the
// enum value or by name. Flags count only as a real boolean true, so the text "true" and the
// number 1 leave them off and the sale untouched.
INSTANTIATE_TEST_SUITE_P(
    Arguments, SalesScreenEntry,
    ::testing::Values(
        EntryCase{"NoneKeepsTheSale", {}, Mode::standard, false, false, false, {"Tea"}},
        EntryCase{"TableStartsAFreshOrder",
                  {{"mode", QVariant::fromValue(Mode::restaurant)}, {"table", table("t1", "T1")}, {"floorName", "Ground"}},
                  Mode::restaurant, false, false, false, {}},
        EntryCase{"ModeByName", {{"mode", "restaurant"}, {"table", table("t2", "T2")}}, Mode::restaurant, false,
                  false, false, {}},
        EntryCase{"EditLoadsTheBillsLines",
                  {{"isEdit", true}, {"isRefund", false}, {"isRefundEdit", false}, {"bill", storedBill()},
                   {"billItem", QVariantList{billLine("cake", "Cake", 80.0, 2, "qty"), billLine("x", "Rice", 60.0, 1.5, "kg")}},
                   {"orderNo", "42"}},
                  Mode::standard, true, false, false, {"Cake", "Rice"}},
        EntryCase{"EditOfARefund",
                  {{"isEdit", true}, {"isRefundEdit", true}, {"billItem", QVariantList{billLine("cake", "Cake", 80.0, 1, "qty")}}},
                  Mode::standard, true, false, true, {"Cake"}},
        EntryCase{"Refund",
                  {{"isEdit", false}, {"isRefund", true}, {"billItem", QVariantList{billLine("cake", "Cake", 80.0, 1, "qty")}}},
                  Mode::standard, false, true, false, {"Cake"}},
        EntryCase{"OnlyExactlyTrueIsAFlag", {{"isEdit", "true"}, {"isRefund", 1}}, Mode::standard, false, false, false,
                  {"Tea"}}),
    [](const ::testing::TestParamInfo<EntryCase> &info) { return std::string(info.param.name); });

TEST_F(SalesScreenFixture, EditTakesTheBillsFiguresAndLines)
{
    enter(1, {});
    enter(2,
          {{"isEdit", true},
           {"bill", storedBill()},
           {"billItem", QVariantList{billLine("cake", "Cake", 80.0, 2, "qty"), billLine("x", "Rice", 60.0, 1.5, "kg")}},
           {"payment", QVariantMap{{"method", "Card"}, {"amount", 250.0}}},
           {"orderNo", "42"}},
          true);
    EXPECT_EQ(billing->context()->invoiceNumber(), "INV-9");
    EXPECT_EQ(billing->context()->billId(), "bill-9");
    EXPECT_EQ(billing->context()->refundOfBillId(), "bill-1");
    // The stored text ends in Z, so it is parsed as UTC; comparing date-times compares the moment,
    // not the text.
    EXPECT_EQ(billing->context()->billDate(), QDateTime::fromString("2026-02-01T09:30:00Z", Qt::ISODate));
    EXPECT_EQ(billing->context()->orderNumber(), "42");
    EXPECT_DOUBLE_EQ(billing->amounts()->discount().toDouble(), 5.0);
    EXPECT_EQ(billing->payment()->selectedPaymentMethod(), "Card");
    EXPECT_DOUBLE_EQ(billing->payment()->paidAmount().toDouble(), 250.0);

    const auto &lines = billing->lines()->items();
    // Stops the test here if the count is wrong, as the lines below index both entries.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].idText(), "cake") << "the catalogue product behind the line";
    // The stored line carries no code, so 200 can only come from the product found in the
    // catalogue.
    EXPECT_EQ(lines[0].codeText(), "200");
    EXPECT_DOUBLE_EQ(lines[0].quantityValue(), 2.0);
    EXPECT_FALSE(lines[0].isWeighed());
    EXPECT_EQ(lines[0].noteText(), "no sugar");
    EXPECT_FALSE(lines[0].lineIdText().isEmpty()) << "a line without an id gets one";
    EXPECT_TRUE(lines[1].isWeighed()) << "a product missing from the catalogue still becomes a line";
    EXPECT_DOUBLE_EQ(lines[1].weightValue(), 1.5);
    // 2 x 80 + 1.5 x 60 = 160 + 90 = 250, so the weighed line counts by its weight.
    EXPECT_DOUBLE_EQ(billing->amounts()->subtotal().toDouble(), 250.0);
    // No tax on the lines, so only the bill's discount is left to take off: 250 - 5 = 245.
    EXPECT_DOUBLE_EQ(billing->amounts()->grandTotal().toDouble(), 245.0);
}

TEST_F(SalesScreenFixture, ARebuildOnTheSameEntryDoesNotWipeTheEdit)
{
    const QVariantMap editArguments{{"isEdit", true},
                                    {"billItem", QVariantList{billLine("cake", "Cake", 80.0, 2, "qty")}}};
    enter(7, editArguments, true);
    // Five cakes against the two in the arguments, so the check below can tell the changed bill
    // from a reloaded one.
    billing->loadOrderItems({cake(5)}); // the cashier changes the bill
    // Same number and same arguments as before. Taken as a new entry, this would load the two
    // cakes again and lose the change.
    enter(7, editArguments, true);      // the view is built again
    ASSERT_EQ(billing->lines()->items().size(), 1);
    EXPECT_DOUBLE_EQ(billing->lines()->items()[0].quantityValue(), 5.0);
    EXPECT_TRUE(billing->context()->isEdit());
}

TEST_F(SalesScreenFixture, AStoredBillsNumberDoesNotBecomeTheNextOrdersNumber)
{
    enter(1, {});
    const QString homeNumber = billing->context()->orderNumber();
    // An empty number would let the comparison at the end pass without showing anything.
    ASSERT_FALSE(homeNumber.isEmpty());
    // The bill has no lines here, because only its number matters.
    enter(2, {{"isEdit", true}, {"orderNo", "42"}, {"billItem", QVariantList{}}}, true);
    EXPECT_EQ(billing->context()->orderNumber(), "42");

    // "/billing" closed by the top bar: back on the home page.
    enter(3, {});
    EXPECT_FALSE(billing->context()->isEdit());
    EXPECT_TRUE(billing->context()->invoiceNumber().isEmpty());
    // The home order gets back the number it had before the edit, neither 42 nor one counted on
    // from it.
    EXPECT_EQ(billing->context()->orderNumber(), homeNumber);
    // The stored last number is checked too: had 42 been written there, it would outlast the edit
    // even with the right number on screen.
    EXPECT_EQ(awaitTask(SecureStorage::getLastOrderNumber()), std::optional<QString>(homeNumber));
}

TEST_F(SalesScreenFixture, TheSaleLeftForATableComesBackOnTheHomePage)
{
    enter(1, {});
    billing->loadOrderItems({tea(2)});
    settle();
    // Kept before the table is opened, because the context then shows the table's own number.
    const QString saleNumber = billing->context()->orderNumber();

    enter(2, {{"mode", "restaurant"}, {"table", table("t1", "T1")}}, true);
    EXPECT_TRUE(billing->lines()->items().isEmpty());
    EXPECT_NE(billing->context()->orderNumber(), saleNumber) << "the table has a number of its own";
    // A cake, so the table's order cannot be confused with the tea sale when the lines are
    // compared later.
    billing->loadOrderItems({cake(1)});
    settle();

    // Opened so that leaving the screen has something to close; it must be shut again afterwards.
    billing->frame()->toggleActionsExpanded();
    // The table order is left through its back action, then the home page is shown.
    awaitTask(billing->actions()->leaveScreen());
    settle();
    EXPECT_EQ(billing->context()->billingMode(), Mode::standard);
    EXPECT_FALSE(billing->frame()->isActionsExpanded());
    enter(3, {});
    // The tea comes back, not the cake, and with the number the sale had before.
    EXPECT_EQ(lineNames(), QStringList{"Tea"});
    EXPECT_EQ(billing->context()->orderNumber(), saleNumber);

    // The table's order was parked with its table.
    const auto rows = heldRows();
    // Each held row keeps its order as JSON text in the data column. Rows without a table, such as
    // a plain sale, fall back to an empty table_id and do not match.
    const bool tableRowKept = std::any_of(rows.begin(), rows.end(), [](const auto &row) {
        return Json::parse(row["data"].template get<std::string>()).value("table_id", "") == "t1";
    });
    EXPECT_TRUE(tableRowKept);
}

TEST_F(SalesScreenFixture, LeavingAnEditDropsItWithoutHoldingAnything)
{
    enter(1, {});
    // Entered as a refund, so this covers leaving a refund as well as an edit: both flags must be
    // off afterwards.
    enter(2, {{"isRefund", true}, {"billItem", QVariantList{billLine("cake", "Cake", 80.0, 1, "qty")}}}, true);
    // Counted before leaving, so rows held for other reasons do not matter and only a newly held
    // one would show.
    const auto rowsBefore = heldRows().size();
    awaitTask(billing->actions()->leaveScreen());
    settle();
    EXPECT_FALSE(billing->context()->isRefund());
    EXPECT_FALSE(billing->context()->isEdit());
    EXPECT_TRUE(billing->lines()->items().isEmpty());
    EXPECT_EQ(heldRows().size(), rowsBefore);
}

} // namespace
