#include "modules/billing/bindings/billing_binding.h"

#include "core/registry.h"
#include "modules/billing/controllers/billing_controller.h"
#include "modules/menu/controllers/menucontroller.h"

namespace orvek {

BillingController *newBillingController()
{
    return new BillingController;
}

QObject *billingBinding()
{
    auto &registry = ControllerRegistry::instance();
    // Both keep the first registration: over the home page these are home's.
    registry.lazyPut<BillingController>(newBillingController, true);
    registry.lazyPut<Menucontroller>([] { return new Menucontroller; }, true);
    // The customer picker's controller joins here once the picker exists.
    return registry.find<BillingController>();
}

} // namespace orvek
