/*
 * Registers lazy factories for the permission and floors controllers, both built on the shared
 * backend client, then asks the registry for the floors controller, so the caller gets the
 * registered object and makes none itself.
 */
#include "restaurant/screens/floors/bindings/floors_binding.h"

#include "people/controllers/permission_controller.h"
#include "core/registry.h"
#include "platform/backend_client/backend_client.h"
#include "restaurant/screens/floors/controllers/floors_controller.h"

namespace orvek {

QObject *floorsBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<PermissionController>(
        [] { return new PermissionController(RoleServices(BackendClient::instance())); });
    registry.lazyPut<FloorsController>(
        [] { return new FloorsController(RestaurantScreenOptions{.client = &BackendClient::instance()}); });
    return registry.find<FloorsController>();
}

} // namespace orvek
