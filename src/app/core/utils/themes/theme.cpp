/*
 * Holds the one theme in use and decides whether it is light or dark. Changes of platform,
 * platform appearance or mode all end in apply(), which rebuilds theme_ before announcing it, so
 * listeners read the new colours.
 */
#include "core/utils/themes/theme.h"

#include "core/utils/themes/theme_switch_controller.h"
#include "core/registry.h"
#include "core/utils/themes/platform_appearance.h"

#include <QQmlEngine>

namespace orvek {

AppTheme &AppTheme::instance()
{
    static AppTheme theme;
    return theme;
}

AppTheme *AppTheme::create(QQmlEngine *, QJSEngine *)
{
    // The instance is a static, so the QML engine must not delete it.
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

AppTheme::AppTheme()
{
    setPlatform(nullptr);
}

void AppTheme::setPlatform(PlatformAppearance *platform)
{
    // Otherwise a replaced platform that is still alive would go on switching the theme.
    if (platform_)
        disconnect(platform_, nullptr, this, nullptr);
    if (!platform) {
        // Made once and kept for later returns to the palette.
        if (!ownPlatform_)
            ownPlatform_ = new PalettePlatformAppearance(this);
        platform = ownPlatform_;
    }
    platform_ = platform;
    connect(platform_, &PlatformAppearance::changed, this, &AppTheme::onPlatformChanged);
    apply();
}

void AppTheme::onPlatformChanged()
{
    const bool dark = platform_->isDark();
    // A platform switch overrides the last tap on the theme switch.
    if (mode_ != FollowPlatform)
        mode_ = dark ? Dark : Light;
    apply();
    emit platformBrightnessChanged(dark);
}

void AppTheme::setMode(Mode mode)
{
    mode_ = mode;
    apply();
}

void AppTheme::apply()
{
    // platform_ becomes null if its object is destroyed; following then gives the light theme.
    const bool dark = mode_ == Dark || (mode_ == FollowPlatform && platform_ && platform_->isDark());
    theme_ = dark ? AppThemes::darkTheme() : AppThemes::lightTheme();
    emit changed();
}

QObject *AppTheme::switchController()
{
    auto &registry = ControllerRegistry::instance();
    if (auto *existing = registry.find<ThemeSwitchController>())
        return existing;
    return registry.put(new ThemeSwitchController);
}

} // namespace orvek
