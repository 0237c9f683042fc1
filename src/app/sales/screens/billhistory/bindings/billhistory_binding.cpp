/*
 * Registers the two controllers the stored bill's page uses and returns the bill's own. Both share
 * the application's backend client.
 */
#include "sales/screens/billhistory/bindings/billhistory_binding.h"

#include "people/controllers/permission_controller.h"
#include "core/registry.h"
#include "core/router.h"
#include "sales/screens/billhistory/controllers/billhistory_controller.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

QObject *billhistoryBinding()
{
    auto &registry = ControllerRegistry::instance();
    // The action buttons follow the member's rights; home has usually loaded them already.
    registry.lazyPut<PermissionController>(
        [] { return new PermissionController(RoleServices(BackendClient::instance())); });
    // The route's arguments are read when the factory runs, not when it is registered, so the
    // lookup has to happen while this route is current.
    registry.lazyPut<BillhistoryController>(
        [] { return new BillhistoryController(BackendClient::instance(), Router::instance().arguments()); });
    return registry.find<BillhistoryController>();
}

} // namespace orvek
