#include "restaurant/screens/tables/bindings/tables_binding.h"

#include "people/controllers/permission_controller.h"
#include "core/registry.h"
#include "restaurant/screens/floors/controllers/floors_controller.h"
#include "restaurant/screens/tables/controllers/tables_controller.h"

namespace orvek {

void registerTablesListControllers()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<PermissionController>([] { return new PermissionController; });
    registry.lazyPut<FloorsController>([] { return new FloorsController; });
    registry.lazyPut<TablesController>([] {
        return new TablesController({}, ControllerRegistry::instance().find<FloorsController>());
    });
}

QObject *tablesBinding()
{
    registerTablesListControllers();
    return ControllerRegistry::instance().find<TablesController>();
}

} // namespace orvek
