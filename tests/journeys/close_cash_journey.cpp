// The owner opens Close Cash from the menu's quick action: once on a new store's empty sequence, and again
// once the sequence holds a few bills paid in cash, by card and by UPI. The screen shows the
// sequence's figures and its declaration rows, at every window size, and the app lives on.
#include "journeys/shop_journey.h"

#include "json/ordered_json.h"
#include "support/cash_seed.h"

namespace orvek::journey {
namespace {

class CloseCashJourney : public ShopJourney
{
protected:
    void openCloseCash()
    {
        // The quick action, always on the menu page, whatever the categories show.
        screen.waitUntil([this] { return !screen.control("homePages")->property("rebuilding").toBool(); },
                         "the home pages built");
        screen.settle();
        if (screen.route() == "/home" && !screen.shows("signOutButton") && !screen.shows("quickActions"))
            goToMenu();
        screen.click("quickAction:Close Cash");
        screen.waitUntil([this] { return screen.route() == "/closecash"; }, "the Close Cash screen");
        screen.control("declarationCard"); // shown once the sequence has loaded
    }

    void leaveCloseCash()
    {
        screen.click("cancelButton");
        screen.waitUntil([this] { return screen.route() == "/home"; }, "home again");
    }
};

TEST_P(CloseCashJourney, OpensOnAnEmptySequenceAndOnOneWithBills)
{
    signUpStore();
    signIn(ownerPin);

    openCloseCash();
    screen.waitForText(QStringLiteral("Main Drawer"));
    leaveCloseCash();

    const auto open = app->sql("SELECT id FROM cash_sequences WHERE closed_at IS NULL");
    ASSERT_EQ(open.size(), 1u) << "opening Close Cash keeps the store's sequence open";
    const std::string store = storeId();
    test::seedCashBill(*app, store, open[0]["id"], {test::cashPaid(10.10), test::cardPaid(5.00)});
    test::seedCashBill(*app, store, open[0]["id"], {test::cashPaid(20.20)});
    test::seedCashBill(*app, store, open[0]["id"], {{test::kUpiMethod, "upi", "UPI", 7.50}});

    openCloseCash();
    screen.waitForText(QStringLiteral("TOTAL"));
    screen.waitForText(QStringLiteral("42.80"), true); // the three bills' sales
    EXPECT_TRUE(screen.control("printButton")->isEnabled());
    shoot(QStringLiteral("close-cash"));
    leaveCloseCash();
}

INSTANTIATE_JOURNEY(CloseCashJourney);

} // namespace
} // namespace orvek::journey
