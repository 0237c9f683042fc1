/*
 * Mirrors the theme's brightness in a flag for the switch, and pushes that flag back to the theme
 * as an explicit mode after a toggle or a platform change.
 */
#include "core/utils/themes/theme_switch_controller.h"

#include "core/utils/themes/theme.h"

namespace orvek {

void ThemeSwitchController::onInit()
{
    auto &theme = AppTheme::instance();
    setDarkMode(theme.dark());
    connect(&theme, &AppTheme::platformBrightnessChanged, this, &ThemeSwitchController::didChangePlatformBrightness);
}

void ThemeSwitchController::setDarkMode(bool dark)
{
    // The new value is stored before the signal goes out, so listeners read it; an equal value
    // stays silent.
    if (std::exchange(isDarkMode_, dark) != dark)
        emit isDarkModeChanged();
}

void ThemeSwitchController::toggleTheme()
{
    setDarkMode(!isDarkMode_);
    AppTheme::instance().setMode(isDarkMode_ ? AppTheme::Dark : AppTheme::Light);
}

void ThemeSwitchController::didChangePlatformBrightness(bool dark)
{
    setDarkMode(dark);
    AppTheme::instance().setMode(dark ? AppTheme::Dark : AppTheme::Light);
}

} // namespace orvek
