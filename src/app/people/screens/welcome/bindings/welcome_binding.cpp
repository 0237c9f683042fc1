/*
 * Registers a factory for the welcome controller, then returns the instance that the registry
 * finds for that type.
 */
#include "people/screens/welcome/bindings/welcome_binding.h"

#include "core/registry.h"
#include "people/screens/welcome/controllers/welcome_controller.h"

namespace orvek {

QObject *welcomeBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<WelcomeController>([] { return new WelcomeController; });
    return registry.find<WelcomeController>();
}

} // namespace orvek
