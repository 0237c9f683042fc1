// A regular becomes a customer of the shop: the owner enters her in Customers, attaches her
// to a sale on the till, where her name shows and the points section says why the sale
// earns none, and afterwards finds her in the list again, her details filled in and her
// bill in her history, from where the bill is shared.
#include "journeys/shop_journey.h"

#include "json/ordered_json.h"

#include <QDir>
#include <QFileInfo>
#include <QQuickItem>
#include <QUuid>

namespace orvek::journey {
namespace {

class CustomersJourney : public ShopJourney
{
protected:
    static constexpr auto customerName = "Asha Rao";

    void openCustomers()
    {
        goToMenu();
        openFromMenu("sales_cat", "Customers");
        screen.waitUntil([this] { return screen.route() == "/customers"; }, "the customers screen");
    }

    // What a text field holds now.
    QString fieldText(const QString &objectName)
    {
        return screen.control(objectName)->property("text").toString();
    }
};

TEST_P(CustomersJourney, AttachesHerToASaleAndFindsTheBillInHerHistory)
{
    signUpStore();
    stockShelves();
    signIn(ownerPin);

    // A new customer: the form creates, and offers no history of a customer not yet kept.
    openCustomers();
    screen.waitForText(tr("no_customers_found"));
    screen.click("addCustomerButton");
    screen.waitForText(tr("create_customer"));
    EXPECT_FALSE(screen.shows("billsHistoryButton")) << "a customer being created has no bills yet";
    screen.type("nameField", QString::fromLatin1(customerName));
    screen.type("phoneField", "9845000001");
    screen.click("saveButton");
    screen.waitUntil([this] { return screen.route() == "/customers"; }, "the customers list after the save");
    screen.waitForText(QString::fromLatin1(customerName));
    const auto customers = app->sql("SELECT id, name, phone FROM customers");
    ASSERT_EQ(customers.size(), 1u);
    EXPECT_EQ(customers[0]["name"], customerName);
    EXPECT_EQ(customers[0]["phone"], "+919845000001");
    const std::string customerId = customers[0]["id"].get<std::string>();

    // No screen enrols a member: support does, with a few points to spend. The store has
    // no earning rule.
    app->sql("INSERT INTO loyalty_memberships (id, store_id, customer_id, member_code, points_balance) "
             "VALUES (?, ?, ?, 'M-0001', 40)",
             {QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(), storeId(), customerId});
    screen.click("backButton");

    // The owner lets customers pay with points.
    openFromMenu("settings_cat", "Payment Methods");
    screen.click("addPaymentMethodButton");
    screen.click("choice_Loyalty Points");
    screen.waitUntil([this] { return screen.showsText(QStringLiteral("Loyalty Points")) && !screen.shows("choiceList"); },
                     "Loyalty Points among the store's methods");
    screen.click("backButton");
    goToSales();

    // She buys a tea: attached from the picker, her name stands on the order.
    tapProduct("Masala Tea");
    screen.click("customerButton");
    screen.clickText(QString::fromLatin1(customerName), "customerList");
    screen.waitUntil([this] { return textOf("attachedCustomerName") == QLatin1String(customerName); },
                     "her name on the till");

    // At payment her points show, and why the sale adds none to them.
    pressKeys("=");
    screen.click("paymentMethod:points");
    screen.waitUntil([this] { return screen.shows("loyaltyNotice"); }, "the points section");
    EXPECT_EQ(textOf("loyaltyNotice"), tr("store_has_no_earn_rule"));
    shoot(QStringLiteral("customer-points"));
    screen.click("paymentMethod:points"); // she keeps her points for another day
    screen.click("paymentMethod:cash");
    screen.waitUntil([this] { return screen.shows("paymentLine0"); }, "the cash line");
    screen.click("billNowButton");
    screen.waitUntil([this] { return screen.shows("salesTopBar"); }, "the sales screen after the bill");

    const auto bills = app->sql("SELECT invoice_number, grand_total, customer_id FROM bills");
    ASSERT_EQ(bills.size(), 1u);
    EXPECT_EQ(bills[0]["customer_id"], customerId);
    const QString invoice = QString::fromStdString(bills[0]["invoice_number"].get<std::string>());

    // Later she is tapped in the list: her own details open, and her history holds the bill.
    openCustomers();
    screen.clickText(QString::fromLatin1(customerName), "customerList");
    screen.waitForText(tr("update_customer"));
    EXPECT_EQ(fieldText("nameField"), QLatin1String(customerName));
    screen.waitUntil([this] { return fieldText("phoneField") == QLatin1String("9845000001"); }, "her phone number");

    // Her points, and the same word about earning them.
    // The tab bar appears once her membership has loaded, and it pushes the form down:
    // a tap measured while the bar was still taking its place lands beside the tab, so
    // the step taps until the tab is the current one.
    const auto loyaltyTabIsCurrent = [this] { return screen.control("tabs")->property("currentIndex").toInt() == 1; };
    for (int tap = 0; tap < 3 && !loyaltyTabIsCurrent(); ++tap) {
        screen.settle();
        screen.click("loyaltyTab");
    }
    ASSERT_TRUE(loyaltyTabIsCurrent()) << "the loyalty tab did not open";
    screen.waitUntil([this] { return textOf("pointsBalance") == QLatin1String("40"); }, "her points balance");
    screen.waitUntil([this] { return screen.shows("membershipEarnNotice"); }, "the word on earning points");
    EXPECT_EQ(textOf("membershipEarnNotice"), tr("store_has_no_earn_rule"));
    screen.clickText(tr("details"), "tabs");

    screen.click("billsHistoryButton");
    screen.waitUntil([this] { return screen.route() == "/customer-bills-history"; }, "her bills history");
    screen.waitForText(invoice, true);
    EXPECT_FALSE(screen.shows("emptyState"));
    shoot(QStringLiteral("customer-history"));

    // Her bill, shared: kept among the owner's documents, and the screen says where.
    screen.click("billHistoryTile");
    screen.waitUntil([this] { return screen.route() == "/billhistory"; }, "her bill");
    screen.waitUntil([&] { return textOf("receiptText").contains(invoice); }, "her bill's receipt");
    screen.click("shareButton");
    screen.waitForText(QStringLiteral("Bill saved as "), true);
    QString told;
    for (const QString &text : screen.shownTexts())
        if (text.startsWith(QLatin1String("Bill saved as ")))
            told = text;
    const QString path = withoutIsolates(told.mid(14)).section(QStringLiteral(". It was not"), 0, 0);
    EXPECT_EQ(QFileInfo(path).absolutePath(), QDir::home().filePath(QStringLiteral("Documents"))) << told.toStdString();
    EXPECT_TRUE(QFileInfo(path).isFile()) << told.toStdString();
}

INSTANTIATE_JOURNEY(CustomersJourney);

} // namespace
} // namespace orvek::journey
