// A held order keeps the bill discount it was given, and how (an amount or a
// percentage of the subtotal): held and brought back on this terminal, opened
// on another, or opened from the device's copy, it charges what it charged when
// it was held. A row written before the discount was kept loads as it did.
#include "app/sales/billing/sales_screen_fixture.h"

#include "sales/screens/billing/controllers/order_amounts.h"
#include "sales/screens/billing/controllers/order_context.h"
#include "sales/screens/billing/controllers/order_discount.h"
#include "sales/screens/billing/controllers/order_lines.h"

using namespace orvek;
using namespace orvek::test;

namespace held_order_discount_test {

struct GivenDiscount
{
    const char *name;
    double price; // of the order's one line
    bool percentage;
    const char *typed;
    qint64 discountCents, grandTotalCents;
    Json stored; // the held order's "bill_discount"
};

const GivenDiscount givenDiscounts[] = {
    {"amount", 11.50, false, "1", 100, 1050, {{"given_as", "amount"}, {"amount", 1.0}}},
    {"percent", 25.20, true, "10", 252, 2268, {{"given_as", "percent"}, {"percent", 10.0}, {"amount", 2.52}}},
};

class HeldOrderDiscount : public SalesScreenFixture
{
protected:
    static ProductModel teaAt(double price)
    {
        return ProductModel::fromJson(Json{{"id", "tea"}, {"name", "Tea"}, {"price", price}, {"barcode", "100"},
                                           {"quantity", 1}, {"line_id", "tea-line"}});
    }

    static void settleOn(BillingController &terminal)
    {
        auto &saver = terminal.held()->saver();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !saver.isAutoSaving() && !saver.isSaving(); }, 20000));
        awaitTask(saver.waitForGiveBacks());
    }

    // A fresh screen rings the order up, gives the discount and holds the order:
    // its row's id.
    QString heldWithDiscount(const GivenDiscount &given)
    {
        billing = makeController();
        billing->loadOrderItems({teaAt(given.price)});
        EXPECT_TRUE(billing->discount()->applyEntry(given.percentage, QString::fromLatin1(given.typed)));
        settleOn(*billing);
        EXPECT_EQ(billing->amounts()->grandTotalCents(), given.grandTotalCents);
        const QString id = billing->context()->currentHeldOrderId();
        awaitTask(billing->held()->holdOrder());
        settleOn(*billing);
        EXPECT_TRUE(billing->lines()->items().isEmpty());
        EXPECT_EQ(billing->amounts()->discountCents(), 0) << "the next order starts without it";
        EXPECT_EQ(storedDiscount(id), given.stored);
        return id;
    }

    // The same, brought back onto this terminal's screen.
    QString heldAndRestored(const GivenDiscount &given)
    {
        const QString id = heldWithDiscount(given);
        EXPECT_TRUE(awaitTask(billing->held()->restoreHeldOrder(id)));
        settleOn(*billing);
        return id;
    }

    Json storedDiscount(const QString &id)
    {
        const auto rows = backend.sql("SELECT data FROM held_bills WHERE id = ?", {id.toStdString()});
        return rows.empty() ? Json("no row") : Json::parse(rows.front()["data"].get<std::string>()).value("bill_discount", Json());
    }

    static void expectCharged(BillingController &terminal, const GivenDiscount &given)
    {
        ASSERT_EQ(terminal.lines()->items().size(), 1);
        EXPECT_EQ(terminal.amounts()->discountCents(), given.discountCents);
        EXPECT_EQ(terminal.amounts()->grandTotalCents(), given.grandTotalCents);
    }
};

TEST_F(HeldOrderDiscount, ARestoredOrderChargesWhatItWasHeldAt)
{
    for (const GivenDiscount &given : givenDiscounts) {
        SCOPED_TRACE(given.name);
        const QString id = heldAndRestored(given);
        expectCharged(*billing, given);
        EXPECT_EQ(storedDiscount(id), given.stored) << "saved again as it was given";
        // Another line after the restore keeps the amount: a percentage is worked out once.
        billing->loadOrderItems({billing->lines()->items()[0], cake(1)});
        settleOn(*billing);
        EXPECT_EQ(billing->amounts()->discountCents(), given.discountCents);
        EXPECT_EQ(storedDiscount(id), given.stored);
    }
}

TEST_F(HeldOrderDiscount, TheOtherTerminalResumesItWithTheDiscount)
{
    for (const GivenDiscount &given : givenDiscounts) {
        SCOPED_TRACE(given.name);
        const QString id = heldWithDiscount(given);
        auto other = secondTerminal();
        ASSERT_TRUE(awaitTask(other->held()->restoreHeldOrder(id)));
        settleOn(*other);
        expectCharged(*other, given);
        EXPECT_EQ(storedDiscount(id), given.stored);
        awaitTask(other->held()->holdOrder());
        settleOn(*other);
        other.reset();
    }
}

TEST_F(HeldOrderDiscount, TheDevicesCopyKeepsTheDiscount)
{
    for (const GivenDiscount &given : givenDiscounts) {
        SCOPED_TRACE(given.name);
        const QString id = heldAndRestored(given);
        // The row is lost with no word of the order ending (a data folder brought
        // back from an older copy); the order on this device's screen opens from its copy.
        backend.sql("DELETE FROM held_bills WHERE id = ?", {id.toStdString()});
        backend.sql("DELETE FROM held_bill_closures WHERE id = ?", {id.toStdString()});
        billing = makeController();
        ASSERT_TRUE(awaitTask(billing->held()->restoreHeldOrder(id)));
        settleOn(*billing);
        expectCharged(*billing, given);
    }
}

TEST_F(HeldOrderDiscount, ARowWrittenBeforeTheDiscountWasKeptLoadsWithoutOne)
{
    // Its totals say a discount was given; nothing says what it was.
    const Json item{{"product_id", "tea"}, {"product_name", "Tea"}, {"quantity", 1}, {"unit_price", 11.5},
                    {"tax", 0.0}, {"discount", 0.0}, {"metadata", {{"unit", "qty"}}}, {"line_id", "tea-line"}};
    for (const bool writtenAsNull : {false, true}) {
        SCOPED_TRACE(writtenAsNull ? "null" : "absent");
        // Each its own number: two open orders of one context never share one.
        Json data{{"order_number", writtenAsNull ? "42" : "41"}, {"grand_total", 10.5}, {"total_tax", 0.0}, {"subtotal", 11.5},
                  {"items", Json::array({item})}, {"note", ""}};
        if (writtenAsNull)
            data["bill_discount"] = nullptr;
        const auto id = awaitTask(services.createHeldOrder(data, QStringLiteral("standard")));
        ASSERT_TRUE(id);
        awaitTask(services.giveBackHeldOrder(*id));
        billing = makeController();
        ASSERT_TRUE(awaitTask(billing->held()->restoreHeldOrder(*id)));
        settleOn(*billing);
        ASSERT_EQ(billing->lines()->items().size(), 1);
        EXPECT_EQ(billing->amounts()->discountCents(), 0);
        EXPECT_EQ(billing->amounts()->grandTotalCents(), 1150);
        EXPECT_EQ(storedDiscount(*id), Json()) << "no discount, no key";
    }
}

} // namespace held_order_discount_test
