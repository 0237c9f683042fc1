/*
 * Connects the role screens to the controller registry: each binding registers a factory for its
 * controller, then looks the controller up and returns it as a QObject.
 */
#include "people/screens/roles/bindings/roles_binding.h"

#include "core/registry.h"
#include "core/router.h"
#include "people/screens/roles/controllers/create_role_controller.h"
#include "people/screens/roles/controllers/roles_controller.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

void registerRolesController()
{
    ControllerRegistry::instance().lazyPut<RolesController>(
        [] { return new RolesController(RoleServices(BackendClient::instance())); });
}

QObject *rolesBinding()
{
    registerRolesController();
    return ControllerRegistry::instance().find<RolesController>();
}

QObject *createRoleBinding()
{
    auto &registry = ControllerRegistry::instance();
    // The route's arguments are read inside the factory, so the editor gets those in force when it
    // is built.
    registry.lazyPut<CreateRoleController>([] {
        return new CreateRoleController(RoleServices(BackendClient::instance()), Router::instance().arguments());
    });
    return registry.find<CreateRoleController>();
}

} // namespace orvek
