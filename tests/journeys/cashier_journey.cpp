// The store's default cashier at work: the owner adds a member with the cashier role
// every new store starts with, signs out, and the cashier signs in with the store's
// phone and their own PIN and sells at the counter.
#include "journeys/shop_journey.h"

#include "json/ordered_json.h"

namespace orvek::journey {
namespace {

constexpr auto cashierPin = "135792";

class CashierJourney : public ShopJourney
{
protected:
    // Menu, Settings, Users & Roles, "+": name, PIN twice, the role from its list.
    void addCashier(const char *name)
    {
        goToMenu();
        openFromMenu("settings_cat", "User & Roles");
        screen.click("addUserButton");
        screen.type("nameField", QString::fromLatin1(name));
        screen.type("pinField", cashierPin);
        screen.type("confirmPinField", cashierPin);
        screen.click("roleField");
        screen.clickText("Cashier", "rolePickerList");
        screen.click("saveButton");
        screen.waitUntil([this] { return screen.route() == "/users"; }, "the users list again");
        screen.waitForText(QString::fromLatin1(name));
        screen.click("backButton");
    }

    void signOut()
    {
        screen.click("signOutButton");
        screen.click("dialogConfirmButton");
        screen.waitUntil([this] { return screen.route() == "/login"; }, "the sign-in screen");
    }
};

TEST_P(CashierJourney, DefaultCashierSellsForCash)
{
    signUpStore();
    stockShelves();
    signIn(ownerPin);
    addCashier("Kiran");
    signOut();

    signIn(cashierPin);
    goToMenu();
    screen.waitUntil([this] { return textOf("memberName").contains(QLatin1String("Kiran")); },
                     "the cashier's name on the menu");
    goToSales();
    tapProduct("Masala Tea");
    pressKeys("=");
    screen.click("paymentMethod:cash");
    // Bill Now is open to the cashier: the control waits for it to be enabled.
    screen.click("billNowButton");
    screen.waitUntil([this] { return screen.shows("salesTopBar"); }, "the sales screen after the bill");

    // The bill is Kiran's: the owner signs in with the same phone, so the phone's user
    // cannot tell them apart, the member can.
    const auto bills = app->sql("SELECT b.grand_total, m.display_name FROM bills b "
                                "LEFT JOIN store_members m ON m.id = b.member_id");
    ASSERT_EQ(bills.size(), 1u);
    EXPECT_EQ(bills[0]["grand_total"].get<double>(), 30.0);
    EXPECT_EQ(bills[0]["display_name"], "Kiran") << "whose bill it is";

    // Kiran may look at the products, not add one: the add button stands greyed and
    // the screen says which right it needs.
    goToMenu();
    openFromMenu("stock_cat", "Products");
    screen.waitUntil([this] { return screen.shows("addProductButton") && screen.shows("missingRightNote"); },
                     "the products, with add greyed and its right named");
    EXPECT_TRUE(textOf("missingRightNote").contains(QLatin1String("Products: create")))
        << textOf("missingRightNote").toStdString();
    shoot(QStringLiteral("cashier-products"));
}

INSTANTIATE_JOURNEY(CashierJourney);

} // namespace
} // namespace orvek::journey
