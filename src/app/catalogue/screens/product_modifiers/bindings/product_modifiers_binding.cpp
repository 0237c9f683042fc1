/*
 * Registers a factory for the modifiers list's controller, built without services or arguments,
 * and returns the instance found in the shared registry.
 */
#include "catalogue/screens/product_modifiers/bindings/product_modifiers_binding.h"

#include "core/registry.h"
#include "catalogue/screens/product_modifiers/controllers/product_modifiers_controller.h"

namespace orvek {

QObject *productModifiersBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<ProductModifiersController>([] { return new ProductModifiersController(); });
    return registry.find<ProductModifiersController>();
}

} // namespace orvek
