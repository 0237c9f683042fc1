/*
 * Runs the localisation controller against a local test backend and compares what it reports with
 * what the store's settings row holds. Set-up empties the controller registry and creates a store
 * with one member, whose token serves two separate paths: plain HTTP calls that seed rows, and the
 * BackendClient that the controller reads and writes through. A test seeds a row, opens a session
 * if it needs one, starts the controller, acts, and then checks the getters or reads the row back
 * by SQL. Without an opened member session the start-up read leaves the India defaults, until
 * reloadSettingsForStore is given a store the session may read.
 */
#include "store/controllers/localisation_controller.h"
#include "core/registry.h"
#include "core/router.h"
#include "core/storages/secure_storage.h"
#include "core/utils/date_time_utils.h"
#include "platform/backend_client/backend_client.h"
#include "core/messenger.h"
#include "support/member_session.h"
#include "support/secure_store_fixture.h"
#include "support/signin_seed.h"
#include "support/test_backend.h"
#include "support/test_http.h"

#include <QPointer>
#include <QTest>
#include <qcoro/qcorotask.h>

namespace orvek::test {
namespace {

using nlohmann::ordered_json;

// The settings row of a real store in the local backend, read and written through
// the application's backend client with a signed-in member's session.
class LocalisationAgainstBackend : public SecureStoreFixture
{
protected:
    void SetUp() override
    {
        // This signs the client in at the authentication level only. A test that needs the
        // start-up read or save() to find a store also opens a member session; until then the
        // controller behaves as if no store were chosen.
        SecureStoreFixture::SetUp();
        ControllerRegistry::instance().clear();
        shop = backend.createStoreWithMember("Corner Shop");
        client = std::make_unique<BackendClient>(backend.url().toString(), backend.anonKey());
        QCoro::waitFor(client->auth().setSession(QString::fromStdString(shop.refreshToken)));
        http.setToken(QString::fromStdString(shop.accessToken));
    }
    void TearDown() override
    {
        // The controller's services were given a raw pointer to client, so the registry is emptied
        // here, while client still exists; the fixture's members are destroyed after TearDown.
        ControllerRegistry::instance().clear();
        SecureStoreFixture::TearDown();
    }

    void seedSettings(const std::string &storeId, ordered_json row)
    {
        // The row is a by-value copy, so adding store_id leaves the shared germanSettings
        // untouched. A failed ASSERT here marks the test as failed but returns from this helper
        // alone; the calling test runs on.
        row["store_id"] = storeId;
        ASSERT_EQ(http.post("/rest/v1/store_settings", row).status, 201);
    }

    ordered_json storedRow()
    {
        // Reading by SQL does not depend on the client's session, so the row can still be checked
        // after a sign-out or as a member without rights. at(0) needs a row to exist: seed first.
        return backend.sql("SELECT * FROM store_settings WHERE store_id = ?", {shop.storeId}).at(0);
    }

    // The localisation screen over "/home": a successful save closes it.
    Router &openLocalisationScreen()
    {
        // The router is a shared instance, so a test that opens the screen calls reset() when
        // done. "/home" is laid down before "/localisation" is pushed, which gives a successful
        // save a screen to return to.
        auto &router = Router::instance();
        router.setRoutes({RouteEntry{"/home", nullptr, "widgets/PlaceholderView.qml", {}},
                          RouteEntry{"/localisation", nullptr, "widgets/PlaceholderView.qml", {}}});
        router.offAll("/home");
        router.push("/localisation");
        return router;
    }

    LocalisationController *startController()
    {
        // The services take their session from client, so whatever sign-in a test wants reflected
        // in the start-up read has to come before this call.
        auto services = std::make_unique<LocalisationServices>(client.get());
        auto *controller = ControllerRegistry::instance().put(new LocalisationController(std::move(services)), true);
        QCoro::waitFor(controller->fetch()); // the start-up read, awaited
        // put() began a start-up read of its own (onInit): a later read must not
        // find it still running.
        EXPECT_TRUE(QTest::qWaitFor([controller] { return !controller->isLoading(); }, 30000));
        return controller;
    }

    // Declared ahead of http, whose initialiser reads this backend's url and key: members are
    // built in order of declaration and destroyed in reverse, so the backend also outlives both
    // clients.
    test::TestBackend backend;
    test::TestBackend::Member shop;
    std::unique_ptr<BackendClient> client;
    test::TestHttp http{backend.url(), backend.anonKey()};
};

// receipt_footer is not one of the settings these tests change; it shows whether a save leaves the
// row's other columns alone.
const ordered_json germanSettings = {{"locale", "de_DE"},
                                     {"time_zone", "Europe/Berlin"},
                                     {"currency_code", "EUR"},
                                     {"date_format", "dd.MM.yyyy"},
                                     {"datetime_format", "dd.MM.yyyy HH:mm"},
                                     {"receipt_footer", "Danke!"}};

TEST_F(LocalisationAgainstBackend, TheStoresRowSetsTheFormatsAtStartUp)
{
    // The order matters: the row and the kept sign-in must be in place before restoreSession, and
    // the session before the controller's first read.
    seedSettings(shop.storeId, germanSettings);
    // The store the last sign-in kept; start-up makes the session from it.
    test::openMemberSession(*client, shop, true);
    QCoro::waitFor(SecureStorage::setLoginStatus(true));
    QCoro::waitFor(restoreSession(*client));
    auto *controller = startController();
    EXPECT_EQ(controller->selectedCountryIso(), "DE");
    EXPECT_EQ(controller->currencySymbol(), "€");
    EXPECT_EQ(controller->dateFormat(), "dd.MM.yyyy");
    const QDateTime instant = QDateTime::fromString("2026-07-01T10:00:00Z", Qt::ISODate);
    // Berlin is on summer time in July, UTC+2, so 10:00 UTC is shown as 12:00. The pattern comes
    // from the row, while the amount's point and comma come from the de_DE locale.
    EXPECT_EQ(formatStoreDateTime(instant), "01.07.2026 12:00");
    EXPECT_EQ(getCurrencySymbol() + formatCurrency(1234.5), "€1.234,50");
}

TEST_F(LocalisationAgainstBackend, SigningInAfterStartUpLoadsThatStoresSettings)
{
    seedSettings(shop.storeId, germanSettings);
    auto *controller = startController(); // nobody signed in yet: the defaults
    EXPECT_EQ(controller->selectedCountryIso(), "IN");
    // The store id is passed in explicitly, so this works although no member session was opened;
    // the client's own sign-in from SetUp is what lets it read the row.
    QCoro::waitFor(controller->reloadSettingsForStore(QString::fromStdString(shop.storeId)));
    EXPECT_EQ(controller->selectedCountryIso(), "DE");
    EXPECT_EQ(controller->datetimeFormat(), "dd.MM.yyyy HH:mm");
}

// The signed-in session carries the store's currency and clock; signing in to
// another store brings that store's with its session.
TEST_F(LocalisationAgainstBackend, TheSessionsCurrencyAndClockFollowAChangeOfStore)
{
    seedSettings(shop.storeId, germanSettings);
    auto other = backend.createStoreWithMember("Other Shop", "+919999999999");
    // http carries the first shop's token, so the second store's row is written with a token of
    // its own member.
    test::TestHttp otherHttp(backend.url(), backend.anonKey());
    otherHttp.setToken(QString::fromStdString(other.accessToken));
    ASSERT_EQ(otherHttp.post("/rest/v1/store_settings", ordered_json{{"store_id", other.storeId},
                                                                      {"locale", "ja_JP"},
                                                                      {"time_zone", "Asia/Tokyo"},
                                                                      {"currency_code", "JPY"}})
                  .status,
              201);
    auto *controller = startController();

    // A QPointer turns null when its object is destroyed. The second sign-in replaces this
    // session, and a plain pointer or reference would then dangle.
    QPointer<Session> first = &test::signInWithPin(backend, *client, shop);
    QCoro::waitFor(controller->reloadSettingsForStore(QString::fromStdString(shop.storeId)));
    // Checked after the reload, which brings the store's currency and zone; the sign-in alone is
    // not relied on for them.
    EXPECT_EQ(first->currencyCode(), "EUR");
    EXPECT_EQ(first->timeZone(), "Europe/Berlin");

    Session &second = test::signInWithPin(backend, *client, other);
    QCoro::waitFor(controller->reloadSettingsForStore(QString::fromStdString(other.storeId)));
    EXPECT_EQ(second.currencyCode(), "JPY");
    EXPECT_EQ(second.timeZone(), "Asia/Tokyo");
    EXPECT_EQ(getCurrencySymbol(), QString::fromUtf8("￥"));
    // Waiting runs the event loop, so a session that is deleted later rather than at once still
    // passes.
    EXPECT_TRUE(QTest::qWaitFor([&first] { return first.isNull(); })) << "the first store's session is gone";
}

TEST_F(LocalisationAgainstBackend, AnotherStoresRowIsNeverRead)
{
    auto other = backend.createStoreWithMember("Other Shop");
    test::TestHttp otherHttp(backend.url(), backend.anonKey());
    otherHttp.setToken(QString::fromStdString(other.accessToken));
    ordered_json row = germanSettings;
    row["store_id"] = other.storeId;
    // The 201 proves that the row exists. The defaults below therefore come from the client's
    // session being unable to read it, not from an empty table.
    ASSERT_EQ(otherHttp.post("/rest/v1/store_settings", row).status, 201);

    auto *controller = startController();
    QCoro::waitFor(controller->reloadSettingsForStore(QString::fromStdString(other.storeId)));
    EXPECT_EQ(controller->selectedCountryIso(), "IN");
    EXPECT_TRUE(controller->dateFormat().isEmpty());
}

TEST_F(LocalisationAgainstBackend, SavingWritesOnlyTheSetSettingsAndClosesTheScreen)
{
    seedSettings(shop.storeId, germanSettings);
    test::openMemberSession(*client, shop, true);
    auto *controller = startController();
    // Picking Japan replaces the locale, zone and money formats together but leaves the date
    // patterns, so those are set separately afterwards.
    controller->onCountryChanged("JP");
    controller->setDateFormat("yyyy-MM-dd");
    controller->setDatetimeFormat(QString()); // not set: the server keeps its value
    auto &router = openLocalisationScreen();

    EXPECT_TRUE(QCoro::waitFor(controller->save()));
    // The path is read before reset(), which clears the router for the next test.
    EXPECT_EQ(router.currentPath(), "/home");
    router.reset();
    EXPECT_FALSE(controller->isSaving());
    const ordered_json row = storedRow();
    EXPECT_EQ(row.at("locale"), "ja_JP");
    EXPECT_EQ(row.at("time_zone"), "Asia/Tokyo");
    EXPECT_EQ(row.at("currency_code"), "JPY");
    // This pattern was neither seeded nor set by hand: it comes from Japan's country record, as do
    // the locale, zone and currency code.
    EXPECT_EQ(row.at("currency_format"), "#,##0");
    EXPECT_EQ(row.at("date_format"), "yyyy-MM-dd");
    EXPECT_EQ(row.at("datetime_format"), "dd.MM.yyyy HH:mm");
    EXPECT_EQ(row.at("receipt_footer"), "Danke!");
}

TEST_F(LocalisationAgainstBackend, AFailedCallLeavesTheSettingsAndReportsFalse)
{
    seedSettings(shop.storeId, germanSettings);
    test::openMemberSession(*client, shop, true);
    auto *controller = startController();
    // Signing out after start-up leaves the controller with loaded settings and a client that has
    // lost its rights, so the save fails at the backend and not for want of a store.
    QCoro::waitFor(client->auth().signOut()); // the anonymous key may not touch store rows

    controller->setDateFormat("yyyy-MM-dd");
    EXPECT_FALSE(QCoro::waitFor(controller->save()));
    EXPECT_FALSE(controller->isSaving());
    EXPECT_EQ(storedRow().at("date_format"), "dd.MM.yyyy");

    QCoro::waitFor(controller->reloadSettingsForStore(QString::fromStdString(shop.storeId)));
    EXPECT_FALSE(controller->isLoading());
    // The row still says de_DE, but a reload that cannot read it falls back to India instead of
    // keeping the German values, and it lowers the loading flag as well.
    EXPECT_EQ(controller->selectedCountryIso(), "IN");
}

TEST_F(LocalisationAgainstBackend, ARoleWithoutTheRightIsToldWhyAndKeepsItsChoices)
{
    seedSettings(shop.storeId, germanSettings);
    test::openMemberSession(*client, shop, true);
    const auto cashier = backend.addMember(shop, test::makeRole(backend, shop.storeId, {"pos.sale"}));
    // The cashier belongs to the same store, so its row can be read; the role holds pos.sale
    // alone, which does not cover editing the settings. The client switches to the cashier before
    // the controller starts.
    QCoro::waitFor(client->auth().setSession(QString::fromStdString(cashier.refreshToken)));
    auto *controller = startController();
    controller->setDateFormat("yyyy-MM-dd");
    // Emptied just before the save, so that the single message counted below can only come from
    // it.
    Messenger::instance().clearHistory();

    EXPECT_FALSE(QCoro::waitFor(controller->save()));
    ASSERT_EQ(Messenger::instance().history().size(), 1);
    EXPECT_TRUE(Messenger::instance().history().first().contains("\"Localisation: edit\""))
        << Messenger::instance().history().first().toStdString();
    EXPECT_EQ(controller->dateFormat(), "yyyy-MM-dd");
    EXPECT_EQ(storedRow().at("date_format"), "dd.MM.yyyy");

    // The same choices go through once the role may change the regional settings.
    backend.sql("UPDATE store_members SET role_id = ? WHERE id = ?",
                {test::makeRole(backend, shop.storeId, {"localisation.edit"}), cashier.memberId});
    // The screen is opened just before the save that should succeed, as that is the one that
    // closes it. The controller still holds the date pattern from the refused attempt, so nothing
    // is entered again.
    auto &router = openLocalisationScreen();
    EXPECT_TRUE(QCoro::waitFor(controller->save()));
    router.reset();
    EXPECT_EQ(storedRow().at("date_format"), "yyyy-MM-dd");
    EXPECT_EQ(storedRow().at("receipt_footer"), "Danke!");
}

TEST_F(LocalisationAgainstBackend, WithoutAStoreNothingIsSent)
{
    auto *controller = startController();
    // The client is signed in, but no store was chosen: save() gives false and the services'
    // fetch() an empty optional, where a fetched row would give a value.
    EXPECT_FALSE(QCoro::waitFor(controller->save()));
    EXPECT_FALSE(QCoro::waitFor(controller->services().fetch()).has_value());
}

} // namespace
} // namespace orvek::test
