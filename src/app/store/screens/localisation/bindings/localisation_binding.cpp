#include "store/screens/localisation/bindings/localisation_binding.h"

#include "store/controllers/localisation_controller.h"
#include "core/registry.h"

namespace orvek {

QObject *localisationBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<LocalisationController>([] { return new LocalisationController; });
    return registry.find<LocalisationController>();
}

} // namespace orvek
