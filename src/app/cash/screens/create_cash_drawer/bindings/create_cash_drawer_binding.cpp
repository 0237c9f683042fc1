/*
 * Registers a factory for the controller with the shared registry and returns the instance found
 * there; the factory must be registered before the lookup.
 */
#include "cash/screens/create_cash_drawer/bindings/create_cash_drawer_binding.h"

#include "core/registry.h"
#include "cash/screens/create_cash_drawer/controllers/create_cash_drawer_controller.h"

namespace orvek {

QObject *createCashDrawerBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<CreateCashDrawerController>([] { return new CreateCashDrawerController; });
    return registry.find<CreateCashDrawerController>();
}

} // namespace orvek
