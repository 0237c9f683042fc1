/*
 * Registers a factory for the modifier editor's controller, which needs no services or route
 * argument, and returns the instance the shared registry holds for it.
 */
#include "catalogue/screens/create_product_modifier/bindings/create_product_modifier_binding.h"

#include "core/registry.h"
#include "catalogue/screens/create_product_modifier/controllers/create_product_modifier_controller.h"

namespace orvek {

QObject *createProductModifierBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<CreateProductModifierController>([] { return new CreateProductModifierController(); });
    return registry.find<CreateProductModifierController>();
}

} // namespace orvek
