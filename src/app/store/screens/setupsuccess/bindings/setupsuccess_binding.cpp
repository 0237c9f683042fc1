/*
 * Registers a factory for the setup success controller and then looks it up, so callers receive
 * the controller as a plain QObject.
 */
#include "store/screens/setupsuccess/bindings/setupsuccess_binding.h"

#include "core/registry.h"
#include "store/screens/setupsuccess/controllers/setupsuccess_controller.h"

namespace orvek {

QObject *setupsuccessBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<SetupsuccessController>([] { return new SetupsuccessController; });
    return registry.find<SetupsuccessController>();
}

} // namespace orvek
