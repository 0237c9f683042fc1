#include "restaurant/screens/restaurant/bindings/restaurant_binding.h"

#include "people/controllers/permission_controller.h"
#include "core/registry.h"
#include "restaurant/screens/restaurant/controllers/restaurant_controller.h"

namespace orvek {

QObject *restaurantBinding()
{
    auto &registry = ControllerRegistry::instance();
    // Over the home page both are home's: a second registration keeps the first.
    registry.lazyPut<PermissionController>([] { return new PermissionController; });
    registry.lazyPut<RestaurantController>([] { return new RestaurantController; });
    return registry.find<RestaurantController>();
}

} // namespace orvek
