// A new shop's first session as its owner lives it: the code page's "Verify &
// Continue" pressed twice in a hurry, then staff added straight after the first
// sign-in, with no restart between; and a terminal whose configuration names the
// shop's https server with http://.
#include "journeys/shop_journey.h"
#include "journeys/support/standalone_backend.h"

#include "json/ordered_json.h"

namespace orvek::journey {
namespace {

class FirstSessionJourney : public ShopJourney
{
};

TEST_P(FirstSessionJourney, StaffAddedRightAfterSignUp)
{
    screen.click("createStoreButton");
    signUpFromAccountSetup(cornerMart, Press::Double);
    signIn(ownerPin);

    // The owner's rights came with the sign-in: the roles are offered at once.
    goToMenu();
    openFromMenu("settings_cat", "User & Roles");
    screen.click("addUserButton");
    screen.type("nameField", QStringLiteral("Meera"));
    screen.type("pinField", QStringLiteral("135792"));
    screen.type("confirmPinField", QStringLiteral("135792"));
    screen.click("roleField");
    EXPECT_FALSE(screen.showsText(tr("rights_still_loading"), true));
    screen.clickText(QStringLiteral("Cashier"), QStringLiteral("rolePickerList"));
    screen.click("saveButton");
    screen.waitUntil([this] { return screen.route() == "/users"; }, "the users list again");
    screen.waitForText(QStringLiteral("Meera"));
    const auto members = app->sql("SELECT r.name FROM store_members m JOIN store_roles r ON r.id = m.role_id "
                                  "WHERE m.display_name = 'Meera'");
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0]["name"], "Cashier");
    shoot(QStringLiteral("first-session-staff-added"));
}

INSTANTIATE_JOURNEY(FirstSessionJourney);

// The shop's server speaks https; this terminal's .env names it with http://.
class HttpNamedServerJourney : public JourneyTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start()) << qPrintable(server.error());
        SharedBackend named = server.shared();
        https = named.url;
        named.url.replace(QStringLiteral("https://"), QStringLiteral("http://"));
        // Nothing is trusted over http: no certificate sheet comes.
        named.certificateFingerprint.clear();
        sharedBackend = named;
        JourneyTest::SetUp();
    }

    StandaloneBackend server;
    QString https;
};

TEST_P(HttpNamedServerJourney, TheTerminalSaysWhatToWriteInTheEnv)
{
    screen.waitForText(tr("backend_speaks_https_title"));
    screen.waitUntil([this] { return screen.shows("connectionProblemText") && screen.standsStill(); },
                     "the message risen in full");
    EXPECT_FALSE(screen.showsText(tr("no_internet_connection")));
    EXPECT_TRUE(screen.showsText(QStringLiteral("SUPABASE_URL=") + https, true))
        << "the line the .env needs: SUPABASE_URL=" << https.toStdString();
    shoot(QStringLiteral("backend-speaks-https"));
}

INSTANTIATE_JOURNEY_ALSO_RIGHT_TO_LEFT(HttpNamedServerJourney);

} // namespace
} // namespace orvek::journey
