/*
 * Registers a factory that builds the ResetpinController on the shared BackendClient, then has the
 * registry find that controller and returns it as a QObject.
 */
#include "people/screens/resetpin/bindings/resetpin_binding.h"

#include "core/registry.h"
#include "platform/backend_client/backend_client.h"
#include "people/screens/resetpin/controllers/resetpin_controller.h"

namespace orvek {

QObject *resetpinBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<ResetpinController>([] { return new ResetpinController(BackendClient::instance()); });
    return registry.find<ResetpinController>();
}

} // namespace orvek
