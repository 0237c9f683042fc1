#include "permanent_controllers.h"

#include "store/controllers/app_language_controller.h"
#include "store/controllers/billing_mode_controller.h"
#include "store/controllers/localisation_controller.h"
#include "restaurant/controllers/restaurant_data_controller.h"
#include "core/registry.h"
#include "core/utils/date_time_utils.h"
#include "platform/backend_client/backend_client.h"

#include <qcoro/qcorotask.h>

namespace orvek {

void registerPermanentControllers()
{
    auto &registry = ControllerRegistry::instance();
    // 1. The interface language.
    registry.put(new AppLanguageController(QStringLiteral("en")), true);
    // 2. The store's locale, time zone and formats; date data follows its locale.
    // Without a backend yet (a window shown on its own) the store's settings are not read.
    BackendClient *client = BackendClient::isInitialized() ? &BackendClient::instance() : nullptr;
    auto *localisation = registry.put(new LocalisationController(std::make_unique<LocalisationServices>(client)), true);
    QCoro::waitFor(ensureDateFormattingInitialized(localisation->locale()));
    QObject::connect(localisation, &LocalisationController::localeChanged, localisation,
                     [localisation] { ensureDateFormattingInitialized(localisation->locale()); });
    // 3. The billing modes.
    registry.put(new BillingModeController, true);
    // 4. The restaurant's floors and tables, shared by the board and its upkeep screens.
    // Without a backend the screens that show them keep their own.
    if (client)
        registry.put(new RestaurantDataController(*client), true);
}

} // namespace orvek
