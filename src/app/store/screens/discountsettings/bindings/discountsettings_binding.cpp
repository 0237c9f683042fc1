/*
 * Registers a lazy factory for the discount settings controller, which needs no services, and
 * returns the one the registry finds as a plain QObject.
 */
#include "store/screens/discountsettings/bindings/discountsettings_binding.h"

#include "core/registry.h"
#include "store/screens/discountsettings/controllers/discountsettings_controller.h"

namespace orvek {

QObject *discountsettingsBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<DiscountsettingsController>([] { return new DiscountsettingsController; });
    return registry.find<DiscountsettingsController>();
}

} // namespace orvek
