#pragma once

#include "core/controller.h"

namespace orvek {

// Keeps the sun-and-moon switch's position and turns the application's theme
// explicitly light or dark; follows the platform's switches while it lives.
class ThemeSwitchController : public orvek::Controller
{
    Q_OBJECT
    Q_PROPERTY(bool isDarkMode READ isDarkMode NOTIFY isDarkModeChanged)
public:
    using Controller::Controller;

    bool isDarkMode() const { return isDarkMode_; }

    void onInit() override;
    Q_INVOKABLE void toggleTheme();
    void didChangePlatformBrightness(bool dark);

signals:
    void isDarkModeChanged();

private:
    void setDarkMode(bool dark);

    bool isDarkMode_ = false;
};

} // namespace orvek
