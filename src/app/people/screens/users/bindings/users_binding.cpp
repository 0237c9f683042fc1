/*
 * Builds the controllers of the users screens on demand. Each function puts a factory in the
 * shared ControllerRegistry, then asks the registry for the controller and hands it back as a
 * plain QObject. The services are made around the shared BackendClient.
 */
#include "people/screens/users/bindings/users_binding.h"

#include "core/registry.h"
#include "core/router.h"
#include "people/screens/roles/bindings/roles_binding.h"
#include "people/screens/roles/controllers/roles_controller.h"
#include "people/screens/users/controllers/create_user_controller.h"
#include "people/screens/users/controllers/users_controller.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

QObject *usersBinding()
{
    auto &registry = ControllerRegistry::instance();
    // Must come before the find below, because the UsersController factory looks up
    // RolesController in the registry.
    registerRolesController(); // the Roles tab
    registry.lazyPut<UsersController>([] {
        return new UsersController(UserService(BackendClient::instance()), RoleServices(BackendClient::instance()),
                                   ControllerRegistry::instance().find<RolesController>());
    });
    return registry.find<UsersController>();
}

QObject *createUserBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<CreateUserController>([] {
        // The route's arguments are read when the factory runs, so a member handed to the route
        // reaches the constructor.
        return new CreateUserController(UserService(BackendClient::instance()), RoleServices(BackendClient::instance()),
                                        Router::instance().arguments());
    });
    return registry.find<CreateUserController>();
}

} // namespace orvek
