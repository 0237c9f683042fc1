#include "restaurant/screens/restaurant/bindings/restaurant_binding.h"

#include "people/controllers/permission_controller.h"
#include "core/registry.h"
#include "platform/backend_client/backend_client.h"
#include "restaurant/screens/restaurant/controllers/restaurant_controller.h"

namespace orvek {

QObject *restaurantBinding()
{
    auto &registry = ControllerRegistry::instance();
    // Over the home page both are home's: a second registration keeps the first.
    registry.lazyPut<PermissionController>(
        [] { return new PermissionController(RoleServices(BackendClient::instance())); });
    registry.lazyPut<RestaurantController>([] { return new RestaurantController(BackendClient::instance()); });
    return registry.find<RestaurantController>();
}

} // namespace orvek
