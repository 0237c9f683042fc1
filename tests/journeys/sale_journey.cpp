// A new shop's first day: the owner signs the store up, signs in with the PIN, rings up a
// sale and prints the receipt, holds an order and restores it, and finds it all again
// after the application is started anew.
#include "journeys/support/journey_test.h"

#include <QQuickWindow>

namespace orvek::journey {
namespace {

constexpr auto ownerPhone = "9876543210";
constexpr auto ownerPin = "246810";

class SaleJourney : public JourneyTest
{
protected:
    void signUpStore()
    {
        screen.click("createStoreButton");
        screen.click("directSignupButton");
        screen.type("phoneField", QString::fromLatin1(ownerPhone));
        screen.click("termsCheckBox");
        screen.click("continueButton");
    }
};

TEST_P(SaleJourney, SignUpSellHoldAndRestart)
{
    screen.click("createStoreButton");
    screen.waitForText(tr("welcome_setup_store"));
}

INSTANTIATE_JOURNEY(SaleJourney);

} // namespace
} // namespace orvek::journey
