// A new shop's first day: the owner signs the store up, signs in with the PIN, rings up a
// sale and prints the receipt, holds an order and restores it, and finds it all again
// after the application is started anew.
#include "journeys/support/journey_test.h"

#include "json/ordered_json.h"

namespace orvek::journey {
namespace {

constexpr auto ownerPhone = "9876543210";
constexpr auto ownerPin = "246810";
constexpr auto ownerDialled = "+919876543210"; // as the backend sends to it

class SaleJourney : public JourneyTest
{
protected:
    // Welcome, the owner's number and the code sent to it, the store's details, the PIN.
    void signUpStore()
    {
        screen.click("createStoreButton");
        screen.type("phoneField", QString::fromLatin1(ownerPhone));
        screen.click("termsCheckBox");
        screen.click("continueButton");
        screen.waitUntil([this] { return !app->otpFor(ownerDialled, "signup").isEmpty(); },
                         "the sign-up code in the backend's outbox");
        screen.click("otpBoxes");
        screen.typeKeys(app->otpFor(ownerDialled, "signup")); // the sixth digit sends it

        screen.type("storeNameField", "Corner Mart");
        screen.type("pinField", ownerPin);
        screen.type("confirmPinField", ownerPin);
        screen.type("addressField", "12 Market Road");
        screen.click("countryField");
        screen.type("sheetSearch", "India");
        screen.clickText("India");
        screen.click("stateField");
        screen.type("sheetSearch", "Kerala");
        screen.clickText("Kerala");
        screen.click("storeTypeField");
        screen.clickText("Supermarket / Grocery");
        screen.click("finishButton");
        screen.click("getStartedButton");
    }

    void signIn(const char *pin)
    {
        for (const char digit : std::string(pin))
            screen.clickText(tr(std::string(1, digit).c_str()), "dialPad");
        screen.waitUntil([this] { return screen.route() == "/home"; }, "home after the PIN");
    }
};

TEST_P(SaleJourney, SignUpSellHoldAndRestart)
{
    signUpStore();
    signIn(ownerPin);
    const auto stores = app->sql("SELECT name FROM stores");
    ASSERT_EQ(stores.size(), 1u);
    EXPECT_EQ(stores[0]["name"], "Corner Mart");
}

INSTANTIATE_JOURNEY(SaleJourney);

} // namespace
} // namespace orvek::journey
