/*
 * Registers a factory for the RegisterController with the shared registry, then asks the registry
 * for the controller and returns it as a QObject.
 */
#include "people/screens/register/bindings/register_binding.h"

#include "core/registry.h"
#include "people/screens/register/controllers/register_controller.h"

namespace orvek {

QObject *registerBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<RegisterController>([] { return new RegisterController; });
    return registry.find<RegisterController>();
}

} // namespace orvek
