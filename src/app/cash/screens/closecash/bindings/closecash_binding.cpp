/*
 * Tells the controller registry how to build the close cash controller, then asks for it;
 * registering comes first so that the lookup has a factory.
 */
#include "cash/screens/closecash/bindings/closecash_binding.h"

#include "core/registry.h"
#include "cash/screens/closecash/controllers/closecash_controller.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

QObject *closecashBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<ClosecashController>([] { return new ClosecashController(BackendClient::instance()); });
    return registry.find<ClosecashController>();
}

} // namespace orvek
