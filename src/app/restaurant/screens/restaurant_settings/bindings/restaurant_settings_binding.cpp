/*
 * Registers the permission and settings controllers lazily and returns the settings controller
 * found in the registry. The settings controller is built without arguments, while the permission
 * controller gets role services made on the shared backend client.
 */
#include "restaurant/screens/restaurant_settings/bindings/restaurant_settings_binding.h"

#include "people/controllers/permission_controller.h"
#include "core/registry.h"
#include "platform/backend_client/backend_client.h"
#include "restaurant/screens/restaurant_settings/controllers/restaurant_settings_controller.h"

namespace orvek {

QObject *restaurantSettingsBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<PermissionController>(
        [] { return new PermissionController(RoleServices(BackendClient::instance())); });
    registry.lazyPut<RestaurantSettingsController>([] { return new RestaurantSettingsController; });
    return registry.find<RestaurantSettingsController>();
}

} // namespace orvek
