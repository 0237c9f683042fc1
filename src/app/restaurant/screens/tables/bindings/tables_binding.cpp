/*
 * Registers factories for the permission, floors and tables controllers, then answers the tables
 * controller as the route's object. The tables factory looks up the floors controller when it
 * runs, so both must be registered before the tables controller is first requested.
 */
#include "restaurant/screens/tables/bindings/tables_binding.h"

#include "people/controllers/permission_controller.h"
#include "core/registry.h"
#include "platform/backend_client/backend_client.h"
#include "restaurant/screens/floors/controllers/floors_controller.h"
#include "restaurant/screens/tables/controllers/tables_controller.h"

namespace orvek {

void registerTablesListControllers()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<PermissionController>(
        [] { return new PermissionController(RoleServices(BackendClient::instance())); });
    registry.lazyPut<FloorsController>(
        [] { return new FloorsController(RestaurantScreenOptions{.client = &BackendClient::instance()}); });
    // The lookup sits inside the lambda so that the floors controller handed over is the
    // registry's own instance, shared with the second tab.
    registry.lazyPut<TablesController>([] {
        return new TablesController(RestaurantScreenOptions{.client = &BackendClient::instance()},
                                    ControllerRegistry::instance().find<FloorsController>());
    });
}

QObject *tablesBinding()
{
    registerTablesListControllers();
    return ControllerRegistry::instance().find<TablesController>();
}

} // namespace orvek
