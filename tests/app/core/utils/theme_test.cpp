/*
 * Drives the application-wide theme through a scripted platform setting and through the switch
 * controller the theme hands out, then checks which of the two decides between light and dark. A
 * platform change reaches the theme through the changed signal, while a tap sets an explicit mode
 * that lasts until the platform next changes. The theme and the controller registry are singletons
 * shared by the tests, so the fixture puts both back after each one. The last test compares the
 * two theme tables directly, without a platform.
 */
#include "core/utils/themes/theme.h"

#include "core/utils/themes/theme_switch_controller.h"
#include "core/registry.h"

#include <gtest/gtest.h>

using namespace orvek;

namespace {

// The platform's light or dark setting, switched by the test.
class ScriptedAppearance : public PlatformAppearance
{
public:
    explicit ScriptedAppearance(bool dark) : dark_(dark) {}
    bool isDark() const override { return dark_; }
    // The new value is stored before the signal goes out, so a slot that asks isDark() while
    // handling it reads the new setting.
    void switchTo(bool dark)
    {
        dark_ = dark;
        emit changed();
    }

private:
    bool dark_;
};

class ThemeTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The theme was handed a raw pointer to the fixture's platform. TearDown runs before the
        // fixture's members are destroyed, so the pointer is taken back while the object still
        // exists.
        ControllerRegistry::instance().clear();
        theme().setPlatform(nullptr);
        theme().setMode(AppTheme::FollowPlatform);
    }

    static AppTheme &theme() { return AppTheme::instance(); }

    ThemeSwitchController *switchController()
    {
        // The cast gives null if the theme returns an object of another type.
        return qobject_cast<ThemeSwitchController *>(theme().switchController());
    }

    void startWithPlatform(bool dark)
    {
        platform = std::make_unique<ScriptedAppearance>(dark);
        theme().setMode(AppTheme::FollowPlatform);
        theme().setPlatform(platform.get());
    }

    std::unique_ptr<ScriptedAppearance> platform;
};

TEST_F(ThemeTest, StartsAsThePlatformIsAndFollowsIt)
{
    startWithPlatform(true);
    EXPECT_TRUE(theme().dark());
    EXPECT_EQ(theme().background(), QColor::fromRgba(0xFF121212));
    platform->switchTo(false);
    EXPECT_FALSE(theme().dark());
    EXPECT_EQ(theme().screenBackground(), QColor::fromRgba(0xFFF1F5F9));
}

TEST_F(ThemeTest, SwitchSitsInTheDarkPositionOnADarkPlatform)
{
    startWithPlatform(true);
    auto *controller = switchController();
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->isDarkMode());
    EXPECT_EQ(theme().switchController(), controller); // later switches find the same one
}

TEST_F(ThemeTest, TwoTapsReturnToTheSameThemeNowExplicit)
{
    startWithPlatform(false);
    auto *controller = switchController();
    controller->toggleTheme();
    EXPECT_TRUE(theme().dark());
    EXPECT_EQ(theme().mode(), AppTheme::Dark);
    controller->toggleTheme();
    EXPECT_FALSE(theme().dark());
    EXPECT_EQ(theme().mode(), AppTheme::Light);
}

TEST_F(ThemeTest, PlatformSwitchOverridesTheLastTap)
{
    startWithPlatform(true);
    auto *controller = switchController();
    controller->toggleTheme(); // light while the platform is dark
    EXPECT_FALSE(theme().dark());
    // The platform goes to light and back to dark, so it ends opposite to the tapped light. A tap
    // that still held would leave the theme light.
    platform->switchTo(false);
    platform->switchTo(true);
    EXPECT_TRUE(theme().dark());
    EXPECT_TRUE(controller->isDarkMode());
}

TEST_F(ThemeTest, PlatformSwitchesStillApplyAfterTheSwitchIsReleased)
{
    startWithPlatform(false);
    switchController()->toggleTheme(); // dark
    // Clearing the registry lets go of the switch before the platform changes. The theme was
    // tapped to dark, so ending light shows that the platform's changes got through without it.
    ControllerRegistry::instance().clear();
    platform->switchTo(true);
    platform->switchTo(false);
    EXPECT_FALSE(theme().dark());
}

TEST_F(ThemeTest, ThemesShareTheBrandAndDifferInSurfaces)
{
    const ThemeData light = AppThemes::lightTheme();
    const ThemeData dark = AppThemes::darkTheme();
    EXPECT_EQ(light.primary, QColor::fromRgba(0xFF00B799));
    EXPECT_EQ(dark.primary, light.primary);
    EXPECT_EQ(light.onPrimary, QColor(Qt::white));
    EXPECT_EQ(dark.onPrimary, QColor(Qt::black));
    EXPECT_EQ(light.secondary.alphaF(), dark.secondary.alphaF());
    EXPECT_NEAR(light.secondary.alphaF(), 0.8, 0.01);
    EXPECT_EQ(dark.surface, QColor::fromRgba(0xFF1E1E1E));
    EXPECT_EQ(light.textStyles.size(), 13);
    // A missing key would yield a default font, which has no pixel size of 20, so this also checks
    // that the style is present.
    const QFont titleLarge = light.textStyles.value(QStringLiteral("titleLarge")).value<QFont>();
    EXPECT_EQ(titleLarge.pixelSize(), 20);
    EXPECT_EQ(titleLarge.weight(), QFont::Medium);
    EXPECT_EQ(dark.textStyleColors.value(QStringLiteral("bodySmall")).value<QColor>(), QColor::fromRgba(0xFFB3B3B3));
    EXPECT_EQ(light.textStyleColors.value(QStringLiteral("labelLarge")).value<QColor>(), QColor(Qt::white));
}

} // namespace
