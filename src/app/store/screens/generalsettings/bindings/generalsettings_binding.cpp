/*
 * Registers a lazy factory for the general settings controller, built without arguments, and
 * returns the one the registry finds as a plain QObject.
 */
#include "store/screens/generalsettings/bindings/generalsettings_binding.h"

#include "core/registry.h"
#include "store/screens/generalsettings/controllers/generalsettings_controller.h"

namespace orvek {

QObject *generalsettingsBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<GeneralsettingsController>([] { return new GeneralsettingsController; });
    return registry.find<GeneralsettingsController>();
}

} // namespace orvek
