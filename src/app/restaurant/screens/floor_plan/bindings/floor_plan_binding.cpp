/*
 * Registers the list controllers first, then a lazy factory for the floor plan controller on the
 * shared backend client, and returns the instance found. FloorPlanController looks up
 * TablesController in the same registry later.
 */
#include "restaurant/screens/floor_plan/bindings/floor_plan_binding.h"

#include "core/registry.h"
#include "platform/backend_client/backend_client.h"
#include "restaurant/screens/floor_plan/controllers/floor_plan_controller.h"
#include "restaurant/screens/tables/bindings/tables_binding.h"

namespace orvek {

QObject *floorPlanBinding()
{
    registerTablesListControllers();
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<FloorPlanController>(
        [] { return new FloorPlanController(RestaurantScreenOptions{.client = &BackendClient::instance()}); });
    return registry.find<FloorPlanController>();
}

} // namespace orvek
