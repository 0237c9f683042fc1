/*
 * Registers a lazy factory that builds the sign-up controller on the shared BackendClient, then
 * returns the controller the registry finds, as a plain QObject.
 */
#include "store/screens/accountsetup/bindings/accountsetup_binding.h"

#include "core/registry.h"
#include "platform/backend_client/backend_client.h"
#include "store/screens/accountsetup/controllers/accountsetup_controller.h"

namespace orvek {

QObject *accountsetupBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<AccountsetupController>([] { return new AccountsetupController(BackendClient::instance()); });
    return registry.find<AccountsetupController>();
}

} // namespace orvek
