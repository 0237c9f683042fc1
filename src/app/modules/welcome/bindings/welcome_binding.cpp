/*
 * Registers a factory for the welcome controller with the shared registry, then returns what the
 * registry finds for it.
 */
#include "modules/welcome/bindings/welcome_binding.h"

#include "core/registry.h"
#include "modules/welcome/controllers/welcome_controller.h"

namespace orvek {

QObject *welcomeBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<WelcomeController>([] { return new WelcomeController; });
    return registry.find<WelcomeController>();
}

} // namespace orvek
