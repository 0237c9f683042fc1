/*
 * Registers how to build a LoginController around a LoginService on the shared backend client,
 * then returns the one the registry finds.
 */
#include "people/screens/login/bindings/login_binding.h"

#include "core/registry.h"
#include "platform/backend_client/backend_client.h"
#include "people/screens/login/controllers/login_controller.h"

namespace orvek {

QObject *loginBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<LoginController>([] { return new LoginController(LoginService(BackendClient::instance())); });
    return registry.find<LoginController>();
}

} // namespace orvek
