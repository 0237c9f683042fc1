#include "widgets/clock_controller.h"

#include "core/translations/app_translations.h"
#include "core/utils/date_time_utils.h"
#include "core/utils/regional_settings_events.h"

namespace orvek {

void ClockController::onInit()
{
    refresh();
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, &ClockController::refresh);
    // Written in the screens' language: a switch shows at once, not at the next tick.
    connect(&AppTranslations::instance(), &AppTranslations::languageChanged, this, &ClockController::refresh);
    // Another store's zone or pattern shows at once too.
    connect(&RegionalSettingsEvents::instance(), &RegionalSettingsEvents::changed, this, &ClockController::refresh);
    timer_.start();
}

void ClockController::onClose()
{
    timer_.stop();
}

void ClockController::refresh()
{
    const QString now = formatStoreDateTime(QDateTime::currentDateTimeUtc());
    if (now == text_)
        return;
    text_ = now;
    emit textChanged();
}

} // namespace orvek
