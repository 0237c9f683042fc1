/*
 * Registers a factory for the menu controller first, then looks that controller up and returns it.
 */
#include "modules/menu/bindings/menu_binding.h"

#include "core/registry.h"
#include "modules/menu/controllers/menucontroller.h"

namespace orvek {

QObject *menuBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<Menucontroller>([] { return new Menucontroller; });
    return registry.find<Menucontroller>();
}

} // namespace orvek
