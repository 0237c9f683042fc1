// A new shop's first day: the owner signs the store up, signs in with the PIN, sets up
// the counter's receipt printer, rings up a sale and prints the receipt, holds an order
// and restores it, and finds the held order again after the application is started anew;
// then reads the keypad's tooltips and scans a product and a loyalty card with F1.
#include "journeys/shop_journey.h"

#include "json/ordered_json.h"

namespace orvek::journey {
namespace {

class SaleJourney : public ShopJourneyWithPrinter
{
protected:
    // The order's number as its title shows it ("Order #3").
    QString orderNumber()
    {
        const QString title = textOf("orderTitle");
        return title.mid(title.lastIndexOf(u'#') + 1);
    }

    // An Arabic screen writes amounts in Arabic-Indic digits: the figure is what counts.
    static QString inLatinDigits(QString text)
    {
        for (QChar &c : text) {
            if (c.unicode() >= 0x0660 && c.unicode() <= 0x0669)
                c = QChar(u'0' + (c.unicode() - 0x0660));
            else if (c == QChar(0x066B))
                c = u'.';
            else if (c == QChar(0x066C))
                c = u',';
        }
        return text;
    }

    void waitForAmountDue(const char *amount)
    {
        screen.waitUntil([&] { return inLatinDigits(textOf("amountDue")).contains(QLatin1String(amount)); },
                         QStringLiteral("the amount due %1").arg(QLatin1String(amount)));
    }

    // The pointer rests on a key of the keypad (shown first where the window switches it
    // with the catalogue) until its tooltip shows.
    void readTooltip(const QString &key, const char *labelKey)
    {
        if (!screen.shows(key))
            screen.click("viewSwitchButton");
        screen.hover(key);
        screen.waitForText(tr(labelKey));
    }

    // F1 opens the camera scanner. This computer has no camera: the scanner offers its
    // field for the code instead, which reads as a scan does.
    void openScanner()
    {
        screen.pressKey("F1");
        screen.waitUntil([this] { return screen.shows("scannerCodeField"); }, "the scanner, after F1");
    }
    void scan(const QString &code)
    {
        openScanner();
        screen.type("scannerCodeField", code);
        shoot(QStringLiteral("sale-scanner"));
        screen.click("scannerUseButton");
        screen.waitUntil([this] { return !screen.shows("scannerCodeField"); }, "the scanner to close");
    }

    // Asha, whose loyalty card carries the code C0042.
    void enrolMember()
    {
        const std::string store = app->sql("SELECT id FROM stores")[0]["id"].get<std::string>();
        const std::string customer = "00000000-0000-4000-8000-00000000a5a1";
        app->sql("INSERT INTO customers (id, store_id, name) VALUES (?, ?, 'Asha')", {customer, store});
        app->sql("INSERT INTO loyalty_memberships (id, store_id, customer_id, member_code, status) "
                 "VALUES ('00000000-0000-4000-8000-00000000a5a2', ?, ?, 'C0042', 'active')",
                 {store, customer});
    }
};

TEST_P(SaleJourney, SignUpSellHoldAndRestart)
{
    signUpStore();
    stockShelves();
    signIn(ownerPin);
    addCounterPrinter();

    // Two tiles, and rice by weight: its tile, then half a kilogram on the keypad.
    tapProduct("Masala Tea");
    tapProduct("Butter Bun");
    tapProduct("Basmati Rice");
    pressKeys("0.5*");
    waitForAmountDue("82.50"); // 30 + 12.50 + 0.5 kg × 80
    // Ten per cent off the bill.
    pressKeys("%");
    screen.type("discountValue", "10");
    screen.click("percentageOption");
    screen.click("applyDiscountButton");
    waitForAmountDue("74.25");
    shoot(QStringLiteral("sale-cart"));

    // Paid part by card, the rest in cash, which the cash line takes by itself.
    pressKeys("=");
    screen.click("paymentMethod:card");
    screen.type("amountField", "50");
    screen.type("paymentField:reference", "TXN-4711");
    screen.click("paymentMethod:cash");
    screen.waitUntil([this] { return screen.shows("paymentLine1"); }, "the cash line");
    shoot(QStringLiteral("sale-payment"));
    screen.click("billNowButton");
    screen.waitUntil([this] { return screen.shows("salesTopBar"); }, "the sales screen after the bill");

    ASSERT_TRUE(printer.waitForCompletedJobs(1, int(Screen::stepTimeout().count())));
    const QByteArray receipt = printer.lastJob();
    for (const char *text : {"Masala Tea", "Butter Bun", "Basmati Rice", "74.25"})
        EXPECT_TRUE(receipt.contains(text)) << "the receipt lacks " << text;
    const auto bills = app->sql("SELECT grand_total FROM bills");
    ASSERT_EQ(bills.size(), 1u);
    EXPECT_EQ(bills[0]["grand_total"].get<double>(), 74.25);
    const auto payments = app->sql("SELECT method, amount FROM payments ORDER BY amount DESC");
    ASSERT_EQ(payments.size(), 2u);
    EXPECT_EQ(payments[0]["amount"].get<double>(), 50.0);
    EXPECT_EQ(payments[1]["amount"].get<double>(), 24.25);

    // Two customers wait: each order is held, then the first comes back from the list,
    // with the ten per cent it was given.
    tapProduct("Masala Tea");
    pressKeys("%");
    screen.type("discountValue", "10");
    screen.click("percentageOption");
    screen.click("applyDiscountButton");
    waitForAmountDue("27.00");
    const QString teaOrder = orderNumber();
    screen.click("holdButton");
    screen.waitUntil([&] { return orderNumber() != teaOrder; }, "a new order after holding");
    tapProduct("Butter Bun");
    const QString bunOrder = orderNumber();
    screen.click("holdButton");
    screen.waitUntil([&] { return orderNumber() != bunOrder; }, "a new order after holding");
    screen.click("heldOrdersButton");
    shoot(QStringLiteral("sale-held-orders"));
    screen.clickText(tr("order") + " :" + teaOrder, "heldOrdersList");
    screen.waitUntil([&] { return orderNumber() == teaOrder; }, "the held tea order on the screen");
    waitForAmountDue("27.00");

    // The next morning the other held order is still in the list, and comes back whole.
    restartApp();
    signIn(ownerPin);
    screen.click("heldOrdersButton");
    screen.clickText(tr("order") + " :" + bunOrder, "heldOrdersList");
    screen.waitUntil([&] { return orderNumber() == bunOrder; }, "the held bun order on the screen");
    waitForAmountDue("12.50");
    EXPECT_EQ(app->sql("SELECT count(*) AS n FROM bills")[0]["n"], 1);

    // The held orders' sheet goes, as a person sends it away.
    if (screen.shows("heldOrdersList"))
        screen.pressKey("Escape");
    screen.waitUntil([this] { return !screen.shows("heldOrdersList") && screen.standsStill(); }, "the held orders closed");

    // The keys say what they are, in the screen's language.
    readTooltip(QStringLiteral("operatorKey*"), "multiply");
    shoot(QStringLiteral("sale-tooltip"));
    readTooltip(QStringLiteral("keypadKey1"), "one");
    readTooltip(QStringLiteral("keypadKey\u20B9"), "currency");

    // F1: the tea's code adds the tea; a loyalty card's code attaches its member; going
    // back from the scanner leaves the order as it was.
    enrolMember();
    scan(QStringLiteral("101"));
    waitForAmountDue("42.50"); // 12.50 + 30
    scan(QStringLiteral("C0042"));
    screen.waitUntil([this] { return screen.shows("attachedCustomerName") && textOf("attachedCustomerName") == "Asha"; },
                     "Asha on the order");
    openScanner();
    screen.click("scannerBackButton");
    screen.waitUntil([this] { return !screen.shows("scannerCodeField"); }, "the scanner to close");
    waitForAmountDue("42.50");
    EXPECT_EQ(textOf("attachedCustomerName"), "Asha");
}

INSTANTIATE_JOURNEY_ALSO_RIGHT_TO_LEFT(SaleJourney);

} // namespace
} // namespace orvek::journey
