#include "restaurant/screens/floors/bindings/floors_binding.h"

#include "people/controllers/permission_controller.h"
#include "core/registry.h"
#include "restaurant/screens/floors/controllers/floors_controller.h"

namespace orvek {

QObject *floorsBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<PermissionController>([] { return new PermissionController; });
    registry.lazyPut<FloorsController>([] { return new FloorsController; });
    return registry.find<FloorsController>();
}

} // namespace orvek
