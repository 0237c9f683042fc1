#include "store/screens/storesettings/bindings/storesettings_binding.h"

#include "core/registry.h"
#include "platform/backend_client/backend_client.h"
#include "store/controllers/billing_mode_controller.h"
#include "store/screens/storesettings/controllers/storesettings_controller.h"

namespace orvek {

QObject *storesettingsBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<StoresettingsController>(
        [] { return new StoresettingsController(BackendClient::instance(),
                                           ControllerRegistry::instance().find<BillingModeController>()); });
    return registry.find<StoresettingsController>();
}

} // namespace orvek
