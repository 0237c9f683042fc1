// An owner setting up the back office meets what cannot be done and is told why:
// Connect on a till without Bluetooth, the scale screen's notes, a store name longer
// than a store takes refused under its field until it is fixed, the saved details
// confirmed, and no e-invoicing entry for a store outside the authority's country.
#include "journeys/shop_journey.h"

namespace orvek::journey {
namespace {

class BackOfficeJourney : public ShopJourney
{
protected:
    QString shot(const char *name) const
    {
        return QLatin1String(name) + QLatin1Char('-') + QLatin1String(app->variant().name);
    }
};

TEST_P(BackOfficeJourney, WhatCannotBeDoneIsSaidAndBadNamesAreRefused)
{
    signUpStore();
    signIn(ownerPin);

    // The window's machine has no Bluetooth and no scale is saved: Connect says so and
    // opens the scale screen, which tells what can be done instead.
    goToSales();
    screen.click("scaleButton");
    screen.click("scaleConnectButton");
    screen.waitUntil([this] { return screen.route() == "/devices"; }, "the scale screen");
    screen.waitForText(QStringLiteral("this device has no Bluetooth"), true);
    screen.waitForText(QStringLiteral("Only Bluetooth LE scales are found here."), true);
    EXPECT_TRUE(screen.showsText(QStringLiteral("This device has no Bluetooth, so no Bluetooth scale can be found from it.")));
    screen.saveScreenshot(shot("scale-screen"));
    screen.click("devicesBackButton");
    screen.waitUntil([this] { return screen.route() != "/devices"; }, "the sales page again");

    // A name longer than a store takes is refused under its field, and the message
    // leaves once the name is fixed; a save is confirmed.
    goToMenu();
    screen.click("menuCategory:settings_cat");
    screen.control(QStringLiteral("menuItem:Print Templates")); // the settings entries, unfolded
    EXPECT_FALSE(screen.showsText(QStringLiteral("ZATCA Integration")));
    screen.click("menuItem:Store Details");
    screen.click("updateProfileButton");
    screen.type("nameField", QString(101, u'S'));
    screen.click("saveButton");
    screen.waitForText(QStringLiteral("Store name must be at most 100 characters"));
    screen.saveScreenshot(shot("store-edit-long-name"));
    screen.type("nameField", QStringLiteral("Corner Mart"));
    screen.waitUntil([this] { return !screen.showsText(QStringLiteral("Store name must be at most 100 characters")); },
                     "the message to leave");
    screen.click("saveButton");
    screen.waitForText(QStringLiteral("Store details saved"));
    screen.waitUntil([this] { return screen.shows("updateProfileButton"); }, "the store details again");
    EXPECT_EQ(app->sql("SELECT name FROM stores")[0]["name"], "Corner Mart");
    screen.saveScreenshot(shot("store-details-saved"));
}

INSTANTIATE_JOURNEY(BackOfficeJourney);

} // namespace
} // namespace orvek::journey
