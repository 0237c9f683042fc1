/*
 * Registers a factory for the splash controller, then looks the controller up in the registry and
 * returns it as a QObject.
 */
#include "people/screens/splash/bindings/splash_binding.h"

#include "core/registry.h"
#include "people/screens/splash/controllers/splash_controller.h"

namespace orvek {

QObject *splashBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<SplashController>([] { return new SplashController; });
    return registry.find<SplashController>();
}

} // namespace orvek
