// The order's discount and customer against a real local backend: the discount
// dialog's rules, attaching by member code, detaching, customer names and the
// customer of a restored held order.
#include "customers_fixture.h"

using namespace orvek;
using namespace orvek::test;

namespace billing_customers_test {

// Builds a line of quantity 1 whose id doubles as its name. The line id is derived from it, so
// lines with different ids stay separate in one order. Without a tax id the key is left out
// altogether and the line adds no tax.
ProductModel line(const char *id, double price, const char *taxId = nullptr)
{
    Json json{{"id", id}, {"name", id}, {"price", price}, {"quantity", 1}, {"line_id", std::string("line-") + id}};
    if (taxId)
        json["tax_id"] = taxId;
    return ProductModel::fromJson(json);
}

class BillingCustomersTest : public CustomersFixture
{
protected:
    // An order of 200 with a tax of 10.
    BillingController &orderOf200()
    {
        // 5% of 200 is 10, so the grand total is 210 before any discount. The refused entries
        // below are expected to leave exactly that figure.
        BillingController &order = makeBilling();
        order.catalogue()->applyTaxes(QList<TaxsettingsModel>{tax("gst5", 5.0)});
        order.loadOrderItems({line("thali", 200, "gst5")});
        return order;
    }

    // Waits up to 20 seconds until the held-order saver is neither saving nor about to autosave,
    // so a test does not move on or read the held rows while a write is pending. It watches the
    // fixture's current billing, not an order passed in. A failed ASSERT here leaves only this
    // helper; the calling test carries on.
    void settle()
    {
        auto &saver = billing->held()->saver();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !saver.isAutoSaving() && !saver.isSaving(); }, 20000));
    }
};

TEST_F(BillingCustomersTest, DiscountEntries)
{
    const QString above = QStringLiteral("The discount cannot be more than the subtotal");
    const QString invalid = QStringLiteral("Please enter a valid amount");
    struct Case
    {
        bool percentage;
        const char *typed;
        double discount;
        double grandTotal;
        QString toast; // empty: applied without a word
    };
    // The tax stays at 10 whatever the discount: 10% takes 20 off the 200, and 210 - 20 = 190. The
    // limit is the subtotal, not the grand total, so 100% is accepted and leaves 10, while 101%
    // would be 202 and is refused. A refused entry leaves the discount at 0.
    const Case cases[] = {
        {true, "10", 20, 190, {}},
        {false, "50", 50, 160, {}},
        {false, "12.345", 12.34, 197.66, {}}, // the field keeps two decimals
        {true, "100", 200, 10, {}},           // all the goods; the tax stays
        {false, "500", 0, 210, above},
        {true, "101", 0, 210, above},
        {false, "0", 0, 210, invalid},
        {true, "", 0, 210, invalid},
        {false, "abc", 0, 210, invalid},
    };
    for (const Case &c : cases) {
        // Toasts from the previous case would otherwise count against this one, as an accepted
        // entry must show none.
        Messenger::instance().clearHistory();
        BillingController &order = orderOf200();
        const bool applied = order.discount()->applyEntry(c.percentage, QString::fromLatin1(c.typed));
        EXPECT_EQ(applied, c.toast.isEmpty()) << c.typed;
        EXPECT_DOUBLE_EQ(order.amounts()->discount().toDouble(), c.discount) << c.typed;
        EXPECT_DOUBLE_EQ(order.amounts()->grandTotal().toDouble(), c.grandTotal) << c.typed;
        // Only the start of the toast is compared, so the message may continue after the expected
        // words.
        if (c.toast.isEmpty())
            EXPECT_TRUE(toasts().isEmpty()) << c.typed;
        else
            EXPECT_TRUE(!toasts().isEmpty() && toasts().last().startsWith(c.toast)) << c.typed;
        settle();
    }
}

TEST_F(BillingCustomersTest, APercentageBecomesAnAmountOnce)
{
    BillingController &order = orderOf200();
    ASSERT_TRUE(order.discount()->applyEntry(true, QStringLiteral("10")));
    // Keeps the first line and adds 100, for a subtotal of 300 with a tax of 10. The discount
    // stays at the 20 fixed on entry, giving 310 - 20 = 290; a percentage worked out again would
    // take 30 and give 280.
    order.loadOrderItems({order.lines()->items().first(), line("lassi", 100)});
    EXPECT_DOUBLE_EQ(order.amounts()->discount().toDouble(), 20) << "a later line does not rescale it";
    EXPECT_DOUBLE_EQ(order.amounts()->grandTotal().toDouble(), 290);
    order.discount()->remove();
    EXPECT_DOUBLE_EQ(order.amounts()->discount().toDouble(), 0);
    EXPECT_DOUBLE_EQ(order.amounts()->grandTotal().toDouble(), 310);
    settle();

    BillingController &odd = makeBilling();
    // 15% of 99.99 is 14.9985, rounded to 15.00, so the total is 84.99. Keeping the fraction would
    // leave 84.9915. This is rounding of a computed amount, unlike the typed 12.345 above, which
    // is cut to 12.34.
    odd.loadOrderItems({line("cake", 99.99)});
    ASSERT_TRUE(odd.discount()->applyEntry(true, QStringLiteral("15")));
    EXPECT_DOUBLE_EQ(odd.amounts()->discount().toDouble(), 15.00) << "14.9985 becomes whole cents once, when entered";
    EXPECT_DOUBLE_EQ(odd.amounts()->grandTotal().toDouble(), 84.99);
    settle();
}

TEST_F(BillingCustomersTest, TheDiscountDialogOpensOnlyOverSomethingToDiscount)
{
    QList<QVariantMap> opened;
    // Stands in for the user at the dialog: it records the properties each sheet is opened with
    // and answers with an empty value, so any discount in this test comes from the direct
    // applyEntry call.
    Messenger::instance().setSheetAnswerer([&](const QString &file, const QVariantMap &properties) {
        EXPECT_TRUE(file.endsWith(QLatin1String("DiscountDialog.qml")));
        opened.append(properties);
        return QVariant();
    });
    BillingController &order = makeBilling();
    order.discount()->showOptions();
    EXPECT_EQ(toasts().last(), QStringLiteral("Please add an item"));
    // A free item is still an item, so the order passes the first check and is stopped by the
    // second, with its own message.
    order.loadOrderItems({line("water", 0)});
    order.discount()->showOptions();
    EXPECT_EQ(toasts().last(), QStringLiteral("Can't apply discount when total is 0.00"));
    EXPECT_TRUE(opened.isEmpty());

    order.loadOrderItems({line("water", 20)});
    order.discount()->showOptions();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_FALSE(opened[0].value("hasDiscount").toBool());
    // The dialog is given the order's own discount controller, so what is entered there acts on
    // this order.
    EXPECT_EQ(opened[0].value("discount").value<QObject *>(), order.discount());
    ASSERT_TRUE(order.discount()->applyEntry(false, QStringLiteral("5")));
    order.discount()->showOptions();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_TRUE(opened[1].value("hasDiscount").toBool()) << "Remove Discount is offered";
    settle();
}

// Adds one customer with an active and a paused membership, plus a membership whose customer
// cannot be read, so that the three ways a code can end are all on hand.
class MemberCodeTest : public BillingCustomersTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the inserts below use its backend and its member's
        // store.
        BillingCustomersTest::SetUp();
        asha = addCustomer({{"name", "Asha"}});
        // Both codes belong to the same customer, so the differing results for C0042 and C0043 can
        // come only from the membership's status.
        insert("loyalty_memberships",
               Json::array({{{"customer_id", asha.toStdString()}, {"member_code", "C0042"}, {"status", "active"}},
                            {{"customer_id", asha.toStdString()}, {"member_code", "C0043"}, {"status", "paused"}}}));
        // A membership naming a customer of another store, which this store cannot read.
        const auto other = backend.createStoreWithMember("Other Shop");
        backend.sql("INSERT INTO customers (id, store_id, name) VALUES (?, ?, 'Elsewhere')",
                    {"00000000-0000-4000-8000-0000000000aa", other.storeId});
        // The membership row carries this store's id, so the code itself is found and the lookup
        // fails one step later, at the customer. That is why C0044 reports a missing customer
        // rather than a missing membership.
        backend.sql("INSERT INTO loyalty_memberships (id, store_id, customer_id, member_code, status) "
                    "VALUES (?, ?, ?, 'C0044', 'active')",
                    {"00000000-0000-4000-8000-0000000000ab", member.storeId, "00000000-0000-4000-8000-0000000000aa"});
    }

    QString asha;
};

TEST_F(MemberCodeTest, CodesAttachOnlyAnActiveMembersCustomer)
{
    struct Case
    {
        const char *code;
        bool attached;
        const char *toast;
        const char *sound;
    };
    const Case cases[] = {
        {"C0042", true, "Asha selected", "sounds/ding.mp3"},
        {"C9999", false, "Membership not found", "sounds/notfound.mp3"},
        {"C0043", false, "Membership not found", "sounds/notfound.mp3"}, // paused
        {"C0044", false, "Customer not found", "sounds/notfound.mp3"},
    };
    for (const Case &c : cases) {
        Messenger::instance().clearHistory();
        BillingController &order = makeBilling();
        awaitTask(order.customer()->attachByCode(QString::fromLatin1(c.code)));
        EXPECT_EQ(order.customer()->customerId(), c.attached ? asha : QString()) << c.code;
        EXPECT_EQ(order.customer()->selectedCustomer().has_value(), c.attached) << c.code;
        // The whole list is compared, so a second toast for the same code would fail too.
        EXPECT_EQ(toasts(), QStringList{QString::fromLatin1(c.toast)}) << c.code;
        // Guards the last() below, which needs a non-empty list. The played sounds are not cleared
        // between cases, so it is the newest one that counts.
        ASSERT_FALSE(sound->played.isEmpty()) << c.code;
        EXPECT_TRUE(sound->played.last().endsWith(QString::fromLatin1(c.sound))) << c.code;
        settle();
    }
    // The paused membership active again attaches its customer.
    backend.sql("UPDATE loyalty_memberships SET status = 'active' WHERE member_code = 'C0043'");
    BillingController &order = makeBilling();
    awaitTask(order.customer()->attachByCode(QStringLiteral("C0043")));
    EXPECT_EQ(order.customer()->customerId(), asha);
    // Attaching also files the name under the customer's id, without a separate fetchName call.
    EXPECT_EQ(order.customer()->customerNames().value(asha).toString(), QStringLiteral("Asha"));
}

TEST_F(MemberCodeTest, DetachingClearsTheCustomerAndSavesTheOrder)
{
    BillingController &order = makeBilling();
    order.loadOrderItems({line("tea", 30)});
    awaitTask(order.customer()->attachByCode(QStringLiteral("C0042")));
    settle();
    // The held order keeps its contents as JSON text in the data column, so it has to be parsed
    // before the customer can be looked up.
    ASSERT_EQ(heldRows().size(), 1u);
    EXPECT_EQ(Json::parse(heldRows()[0]["data"].get<std::string>()).value("customer_id", ""), asha.toStdString());

    order.customer()->detach();
    EXPECT_TRUE(order.customer()->customerId().isEmpty());
    EXPECT_FALSE(order.customer()->selectedCustomer());
    EXPECT_EQ(order.customer()->earnedPoints(), 0);
    EXPECT_EQ(order.payment()->pointsToUse(), 0);
    settle();
    // The key must be gone from the saved order, not merely empty. settle() comes first because
    // detaching saves in the background.
    EXPECT_FALSE(Json::parse(heldRows()[0]["data"].get<std::string>()).contains("customer_id"));
}

TEST_F(MemberCodeTest, CustomerNamesAreReadOncePerId)
{
    BillingController &order = makeBilling();
    auto first = order.customer()->fetchName(asha);
    // The second call finds the id already being read and finishes without waiting for the answer.
    // The name is therefore still missing after the second task is done, and appears once the
    // first has been awaited.
    auto second = order.customer()->fetchName(asha); // returns at once: the first read runs
    awaitTask(std::move(second));
    EXPECT_FALSE(order.customer()->customerNames().contains(asha));
    awaitTask(std::move(first));
    EXPECT_EQ(order.customer()->customerNames().value(asha).toString(), QStringLiteral("Asha"));

    // Creating and then deleting the customer gives an id that was once real but has no row left.
    // The id itself is then filed as the name, so there is still something to show.
    const QString gone = addCustomer({{"name", "Gone"}});
    backend.sql("DELETE FROM customers WHERE id = ?", {gone.toStdString()});
    awaitTask(order.customer()->fetchName(gone));
    EXPECT_EQ(order.customer()->customerNames().value(gone).toString(), gone) << "a deleted customer shows its id";
    // An empty id adds no entry, so the map holds just the two ids asked for above.
    awaitTask(order.customer()->fetchName(QString()));
    EXPECT_EQ(order.customer()->customerNames().size(), 2);
}

TEST_F(MemberCodeTest, ARestoredHeldOrderBringsItsCustomerBack)
{
    struct Case
    {
        QString customerId;
        bool found;
        const char *number; // two open orders never share one
    };
    // The second id belongs to no customer. The restored order keeps that id, but no customer is
    // selected, so the reference is not lost when its customer cannot be found.
    const Case cases[] = {{asha, true, "7"}, {QStringLiteral("00000000-0000-4000-8000-0000000000bb"), false, "8"}};
    for (const Case &c : cases) {
        const auto held = awaitTask(services.createHeldOrder(
            Json{{"order_number", c.number}, {"items", Json::array()}, {"customer_id", c.customerId.toStdString()}},
            QStringLiteral("standard")));
        ASSERT_TRUE(held);
        BillingController &order = makeBilling();
        ASSERT_TRUE(awaitTask(order.held()->restoreHeldOrder(*held)));
        settle();
        EXPECT_EQ(order.customer()->customerId(), c.customerId);
        EXPECT_EQ(order.customer()->selectedCustomer().has_value(), c.found);
        if (c.found) {
            EXPECT_EQ(order.customer()->selectedCustomer()->name, QStringLiteral("Asha"));
            EXPECT_EQ(order.customer()->customerNames().value(asha).toString(), QStringLiteral("Asha"));
        }
    }
}

} // namespace billing_customers_test
