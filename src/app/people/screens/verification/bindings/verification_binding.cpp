/*
 * Registers a factory that builds the code-check controller on the shared backend client, then
 * returns the controller that the registry finds for that type.
 */
#include "people/screens/verification/bindings/verification_binding.h"

#include "core/registry.h"
#include "platform/backend_client/backend_client.h"
#include "people/screens/verification/controllers/verification_controller.h"

namespace orvek {

QObject *verificationBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<VerificationController>([] { return new VerificationController(BackendClient::instance()); });
    return registry.find<VerificationController>();
}

} // namespace orvek
