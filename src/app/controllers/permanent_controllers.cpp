#include "controllers/permanent_controllers.h"

#include "controllers/app_language_controller.h"
#include "controllers/billing_mode_controller.h"
#include "core/registry.h"

namespace orvek {

void registerPermanentControllers()
{
    auto &registry = ControllerRegistry::instance();
    // 1. The interface language.
    registry.put(new AppLanguageController(QStringLiteral("en")), true);
    // 2. LocalisationController (the store's locale, time zone and formats) goes here.
    // 3. The billing modes.
    registry.put(new BillingModeController, true);
    // 4. RestaurantDataController (floors and tables) goes here.
}

} // namespace orvek
