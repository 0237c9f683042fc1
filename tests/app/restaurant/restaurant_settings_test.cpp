// The restaurant switches: what a stored value reads as, what restaurant
// billing being off does to it, and that a change reaches the sales screen.
#include "app/sales/billing/sales_screen_fixture.h"
#include "store/controllers/billing_mode_controller.h"
#include "core/registry.h"
#include "restaurant/screens/restaurant_settings/controllers/restaurant_settings_controller.h"

using namespace orvek;
using namespace orvek::test;

namespace {

// Shares one sales controller between the fixture's unique_ptr and the registry. Once
// registerControllers has run both point to it and the registry deletes it, so billing must be
// released before the registry is cleared, or it would be deleted twice.
class RestaurantSettings : public SalesScreenFixture
{
protected:
    void TearDown() override
    {
        // Released only when registered: a test that never handed the controller over still owns
        // it here, and releasing it would leak.
        if (ControllerRegistry::instance().isRegistered<BillingController>())
            billing.release(); // the registry owns it
        ControllerRegistry::instance().clear();
        SalesScreenFixture::TearDown();
    }

    void registerControllers(bool restaurantBilling)
    {
        auto *modes = ControllerRegistry::instance().put(new BillingModeController, true);
        // Awaited, so the mode is set before the sales controller is registered and before a test
        // builds its settings controller.
        awaitTask(modes->setExtraRestaurantBillingEnabled(restaurantBilling));
        ControllerRegistry::instance().put(billing.get(), true);
    }
};

TEST_F(RestaurantSettings, StoredValuesByRestaurantBilling)
{
    struct Case
    {
        const char *name;
        bool restaurantBilling;
        std::optional<QString> stored;
        bool shownOn;
        // Empty means the key must still be absent afterwards, not that its value is unchecked.
        std::optional<QString> storedAfter;
    };
    // Only the exact text "true" counts as on; "TRUE" and "1" show as off yet stay stored as they
    // were. With restaurant billing off, a stored "true" is rewritten to "false", while "TRUE",
    // already read as off, is left alone.
    const std::vector<Case> cases = {
        {"on, true", true, QStringLiteral("true"), true, QStringLiteral("true")},
        {"on, false", true, QStringLiteral("false"), false, QStringLiteral("false")},
        {"on, TRUE", true, QStringLiteral("TRUE"), false, QStringLiteral("TRUE")},
        {"on, 1", true, QStringLiteral("1"), false, QStringLiteral("1")},
        {"on, absent", true, std::nullopt, false, std::nullopt},
        {"off, true", false, QStringLiteral("true"), false, QStringLiteral("false")},
        {"off, TRUE", false, QStringLiteral("TRUE"), false, QStringLiteral("TRUE")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The registry deletes what it holds; the fixture's first controller is ours.
        if (ControllerRegistry::instance().isRegistered<BillingController>())
            billing.release();
        ControllerRegistry::instance().clear();
        // Clearing the registry deleted the previous case's controller, so each case starts with a
        // new one.
        billing = makeController();
        if (c.stored)
            awaitTask(SecureStorage::writeText("is_table_transfer_enable", *c.stored));
        else
            awaitTask(SecureStorage::deleteKey("is_table_transfer_enable"));
        registerControllers(c.restaurantBilling);
        // The sales screen reads the key itself when it starts.
        const bool readByBilling = c.stored == QStringLiteral("true");
        // In the case "off, true" the sales screen must first show the switch on; its being off at
        // the end then comes from loading the settings, not from a value that was never read.
        ASSERT_TRUE(QTest::qWaitFor([&] { return billing->till()->isTableTransferEnable() == readByBilling; }, 20000));
        RestaurantSettingsController settings;
        awaitTask(settings._loadSettings());
        EXPECT_EQ(settings.isTableTransferEnable(), c.shownOn);
        EXPECT_EQ(awaitTask(SecureStorage::readText("is_table_transfer_enable")), c.storedAfter);
        // An absent key compares unequal to "true", so the sales screen must show off for it too.
        EXPECT_EQ(billing->till()->isTableTransferEnable(), c.storedAfter == QStringLiteral("true"));
    }
}

TEST_F(RestaurantSettings, ChangesReachTheSalesScreenAndFollowTheMode)
{
    registerControllers(true);
    RestaurantSettingsController settings;
    settings.onInit();
    awaitTask(settings._loadSettings());
    settings.toggle("table_transfer", true);
    settings.toggle("kot", true);
    // toggle hands back nothing to await, so the test polls until both switches have reached the
    // sales screen before it reads the stored key.
    ASSERT_TRUE(QTest::qWaitFor([&] { return billing->till()->isTableTransferEnable() && billing->till()->isKOTEnable(); }, 20000));
    EXPECT_EQ(awaitTask(SecureStorage::readText("is_table_transfer_enable")), QStringLiteral("true"));

    // Restaurant billing switched off: every switch goes off, key and sales screen.
    auto *modes = ControllerRegistry::instance().find<BillingModeController>();
    awaitTask(modes->setExtraRestaurantBillingEnabled(false));
    // The settings and the sales screen are polled separately, as awaiting the mode change does
    // not by itself show that either has followed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !settings.isTableTransferEnable() && !settings.isKOTEnable(); }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !billing->till()->isTableTransferEnable(); }, 20000));
    EXPECT_EQ(awaitTask(SecureStorage::readText("is_table_transfer_enable")), QStringLiteral("false"));
    // And the switches no longer take taps.
    settings.toggle("kot", true);
    EXPECT_FALSE(settings.isKOTEnable());
    settings.onClose();
}

} // namespace
