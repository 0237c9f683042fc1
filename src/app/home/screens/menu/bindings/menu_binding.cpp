#include "home/screens/menu/bindings/menu_binding.h"

#include "people/controllers/permission_controller.h"
#include "core/registry.h"
#include "platform/backend_client/backend_client.h"
#include "home/screens/menu/controllers/menucontroller.h"

namespace orvek {

QObject *menuBinding()
{
    auto &registry = ControllerRegistry::instance();
    // One permission controller serves every screen shown over home; a second
    // registration keeps the first.
    registry.lazyPut<PermissionController>(
        [] { return new PermissionController(RoleServices(BackendClient::instance())); });
    registry.lazyPut<Menucontroller>([] { return new Menucontroller(BackendClient::instance()); });
    return registry.find<Menucontroller>();
}

} // namespace orvek
