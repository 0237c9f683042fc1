// Every action of the sales screen that the permission catalogue guards is
// checked on the screen: without the right nothing changes, and the toast names
// the permission the member's role lacks.
#include "billing_fixture.h"

#include "core/session/missing_right.h"

#include <functional>

using namespace orvek;
using namespace orvek::test;

namespace {

class SalesRights : public BillingFixture
{
protected:
    void SetUp() override
    {
        BillingFixture::SetUp();
        billing->catalogue()->applyProducts(
            QList<ProductModel>{product(R"({"id": "p1", "name": "Tea", "price": 10, "barcode": "100"})")});
        addByCode("100");
        ASSERT_EQ(billing->lines()->items().size(), 1);
    }
};

TEST_F(SalesRights, AGuardedActionWithoutItsRightChangesNothingAndSaysWhichRight)
{
    const struct
    {
        const char *name;
        const char *right;
        std::function<void(BillingController &)> act;
        std::function<bool(BillingController &)> unchanged;
    } cases[] = {
        {"the discount dialog", "pos.discount.apply", [](BillingController &b) { b.discount()->showOptions(); },
         [](BillingController &b) { return b.amounts()->discount().toDouble() == 0.0; }},
        {"a member card on the keypad", "pos.customer.attach",
         [](BillingController &b) {
             for (const QChar key : QStringLiteral("C0042="))
                 b.onButtonPressed(QString(key));
         },
         [](BillingController &b) { return b.customer()->customerId().isEmpty(); }},
        {"a discount typed in", "pos.discount.apply",
         [](BillingController &b) { b.discount()->applyEntry(true, QStringLiteral("50")); },
         [](BillingController &b) { return b.amounts()->discount().toDouble() == 0.0 && b.amounts()->grandTotal().toDouble() == 10.0; }},
        {"a customer from the picker", "pos.customer.attach",
         [](BillingController &b) {
             b.customer()->attach(CustomerModel::fromJson(Json{{"id", "c1"}, {"name", "Ravi"}}));
         },
         [](BillingController &b) { return b.customer()->customerId().isEmpty(); }},
        {"checking out", "pos.sale", [](BillingController &b) { b.checkout()->start(); },
         [](BillingController &b) { return b.payment()->paymentMethods().isEmpty() && b.lines()->items().size() == 1; }},
    };
    // Neighbouring cases name different rights: the screen does not repeat a toast at once.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Messenger::instance().clearHistory();
        allowed = [&](const QString &code) { return code != QLatin1String(c.right); };
        c.act(*billing);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !toasts().isEmpty(); }, 5000));
        EXPECT_EQ(toasts().last(), missingRightText(shownRightName(QString::fromLatin1(c.right), {})));
        EXPECT_TRUE(c.unchanged(*billing));
    }
    // With the right the same discount is given.
    allowed = [](const QString &) { return true; };
    EXPECT_TRUE(billing->discount()->applyEntry(true, QStringLiteral("50")));
    EXPECT_EQ(billing->amounts()->discount().toDouble(), 5.0);
    // As an Arabic screen shows what is typed: "٢٥٫٥" per cent.
    EXPECT_TRUE(billing->discount()->applyEntry(true, QString::fromUtf8("٢٥٫٥")));
    EXPECT_EQ(billing->amounts()->discount().toDouble(), 2.55);
}

} // namespace
