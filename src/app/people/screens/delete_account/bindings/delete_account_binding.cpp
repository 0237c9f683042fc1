/*
 * Registers a factory that builds the DeleteAccountController on the shared backend client, then
 * asks the registry for the controller; registering comes first so that the lookup has a factory
 * to draw on.
 */
#include "people/screens/delete_account/bindings/delete_account_binding.h"

#include "core/registry.h"
#include "platform/backend_client/backend_client.h"
#include "people/screens/delete_account/controllers/delete_account_controller.h"

namespace orvek {

QObject *deleteAccountBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<DeleteAccountController>([] { return new DeleteAccountController(BackendClient::instance()); });
    return registry.find<DeleteAccountController>();
}

} // namespace orvek
