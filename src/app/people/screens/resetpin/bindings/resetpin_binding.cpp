#include "people/screens/resetpin/bindings/resetpin_binding.h"

#include "core/registry.h"
#include "people/screens/resetpin/controllers/resetpin_controller.h"

namespace orvek {

QObject *resetpinBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<ResetpinController>([] { return new ResetpinController; });
    return registry.find<ResetpinController>();
}

} // namespace orvek
