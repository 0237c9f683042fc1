/*
 * Checks how the standard and restaurant billing flags are loaded, changed and saved as one JSON
 * text. The rule throughout is that at least one mode stays on, with standard as the one to fall
 * back to. Tests seed fileStore, drive a controller, then compare its flags with what the store
 * holds. Failures are injected through store, and they end differently for a load than for a
 * setter.
 */
#include "store/controllers/billing_mode_controller.h"

#include "core/storages/secure_storage.h"
#include "support/await_task.h"
#include "support/secure_store_fixture.h"

#include <QSignalSpy>

using namespace orvek;
using orvek::test::awaitTask;
using orvek::test::FailingKeyStore;

namespace {

// The helpers go to fileStore directly, so seeding and checking don't pass through the controller
// under test.
class BillingModeControllerTest : public orvek::test::SecureStoreFixture
{
protected:
    std::optional<QString> stored(const char *key) { return awaitTask(fileStore->read(QString::fromLatin1(key))); }
    void put(const char *key, const QString &value) { awaitTask(fileStore->write(QString::fromLatin1(key), value)); }
    void storeModes(const char *text) { put(StorageKeys::billingModeSettings, QString::fromUtf8(text)); }
};

// Both flags off is repaired to standard on, and the repair is saved. A missing value or
// unreadable text also gives standard on, but the store is left as it was: still absent, or still
// "not json".
TEST_F(BillingModeControllerTest, LoadKeepsOneModeOn)
{
    struct Case
    {
        const char *stored; // nullptr: absent
        bool standard;
        bool restaurant;
        const char *afterwards; // nullptr: still absent
    };
    const QList<Case> cases = {
        {nullptr, true, false, nullptr},
        {R"({"standard":false,"restaurant":false})", true, false, R"({"standard":true,"restaurant":false})"},
        {"not json", true, false, "not json"},
        {R"({"standard":false,"restaurant":true})", false, true, R"({"standard":false,"restaurant":true})"},
        {R"({"standard":true,"restaurant":true})", true, true, R"({"standard":true,"restaurant":true})"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "<absent>");
        if (c.stored)
            storeModes(c.stored);
        else
            awaitTask(fileStore->remove(QString::fromLatin1(StorageKeys::billingModeSettings)));
        BillingModeController controller;
        awaitTask(controller.loadBillingModes());
        EXPECT_EQ(controller.standardBillingEnabled(), c.standard);
        EXPECT_EQ(controller.extraRestaurantBillingEnabled(), c.restaurant);
        const auto afterwards = stored(StorageKeys::billingModeSettings);
        // The raw text is compared, so the key order and the lack of spaces in the saved JSON
        // matter too.
        if (c.afterwards)
            EXPECT_EQ(afterwards, QString::fromUtf8(c.afterwards));
        else
            EXPECT_FALSE(afterwards.has_value());
    }
}

// With restaurant off, switching standard off has no visible effect: the flag stays true and no
// signal is sent, yet the modes are still saved. Once restaurant is on, the same call succeeds and
// signals once.
TEST_F(BillingModeControllerTest, TurningStandardOffAloneKeepsItOn)
{
    BillingModeController controller;
    QSignalSpy standardChanged(&controller, &BillingModeController::standardBillingEnabledChanged);
    awaitTask(controller.setStandardBillingEnabled(false));
    EXPECT_TRUE(controller.standardBillingEnabled());
    EXPECT_EQ(standardChanged.count(), 0);
    EXPECT_EQ(stored(StorageKeys::billingModeSettings), QStringLiteral(R"({"standard":true,"restaurant":false})"));

    awaitTask(controller.setExtraRestaurantBillingEnabled(true));
    awaitTask(controller.setStandardBillingEnabled(false));
    EXPECT_FALSE(controller.standardBillingEnabled());
    EXPECT_EQ(standardChanged.count(), 1);
    EXPECT_EQ(stored(StorageKeys::billingModeSettings), QStringLiteral(R"({"standard":false,"restaurant":true})"));
}

// Restaurant starts as the sole mode, so switching it off must also bring standard back on.
TEST_F(BillingModeControllerTest, TurningRestaurantOffSwitchesItsPrintingOff)
{
    storeModes(R"({"standard":false,"restaurant":true})");
    put(StorageKeys::isKotEnable, QStringLiteral("true"));
    put(StorageKeys::isGuestBillEnable, QStringLiteral("true"));
    put(StorageKeys::isTableTransferEnable, QStringLiteral("true"));
    BillingModeController controller;
    awaitTask(controller.loadBillingModes());

    // Setting a mode that is already on must leave the related settings alone, so isKotEnable is
    // still "true" here.
    awaitTask(controller.setExtraRestaurantBillingEnabled(true));
    EXPECT_EQ(stored(StorageKeys::isKotEnable), QStringLiteral("true"));

    awaitTask(controller.setExtraRestaurantBillingEnabled(false));
    EXPECT_TRUE(controller.standardBillingEnabled());
    EXPECT_FALSE(controller.extraRestaurantBillingEnabled());
    EXPECT_EQ(stored(StorageKeys::billingModeSettings), QStringLiteral(R"({"standard":true,"restaurant":false})"));
    EXPECT_EQ(stored(StorageKeys::isKotEnable), QStringLiteral("false"));
    EXPECT_EQ(stored(StorageKeys::isGuestBillEnable), QStringLiteral("false"));
    // Table transfer is not among the settings that are switched off; it keeps its "true" while
    // the other two become "false".
    EXPECT_EQ(stored(StorageKeys::isTableTransferEnable), QStringLiteral("true"));
}

// A failed load is swallowed and leaves the defaults, standard on and restaurant off. A failed
// save throws KeyStoreError to the caller instead.
TEST_F(BillingModeControllerTest, StoreFailures)
{
    storeModes(R"({"standard":false,"restaurant":true})");
    BillingModeController controller;
    store->failNext(1, QStringLiteral("keychain locked"));
    awaitTask(controller.loadBillingModes());
    EXPECT_TRUE(controller.standardBillingEnabled());
    EXPECT_FALSE(controller.extraRestaurantBillingEnabled());
    // The defaults shown after a failed load must not be saved, or one locked store would wipe out
    // the member's real choice.
    EXPECT_EQ(stored(StorageKeys::billingModeSettings), QStringLiteral(R"({"standard":false,"restaurant":true})"));

    // A setter changes the flags first; the failed save reaches the caller.
    store->failNext(1, QStringLiteral("keychain locked"));
    EXPECT_THROW(awaitTask(controller.setExtraRestaurantBillingEnabled(true)), KeyStoreError);
    // The flag is not rolled back after the throw, so a caller that catches the error still sees
    // the new value.
    EXPECT_TRUE(controller.extraRestaurantBillingEnabled());
}

// The stored modes differ from the defaults, so a load that carried on after the delete would have
// flags to change on a freed object.
TEST_F(BillingModeControllerTest, ControllerReleasedWhileLoadingIsNotTouched)
{
    storeModes(R"({"standard":false,"restaurant":true})");
    auto *controller = new BillingModeController;
    store->failNext(1); // the load waits 100 ms before its second try
    auto load = controller->loadBillingModes();
    // The delete must come before the task is awaited, while the retry is still pending; awaiting
    // first would let the load finish on a living controller.
    delete controller;
    awaitTask(std::move(load));
    // No controller is left to inspect, so the test passes by getting here without a crash.
    SUCCEED();
}

} // namespace
