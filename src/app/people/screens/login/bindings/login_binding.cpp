#include "people/screens/login/bindings/login_binding.h"

#include "core/registry.h"
#include "people/screens/login/controllers/login_controller.h"

namespace orvek {

QObject *loginBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<LoginController>([] { return new LoginController; });
    return registry.find<LoginController>();
}

} // namespace orvek
