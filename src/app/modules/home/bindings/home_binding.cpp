/*
 * Registers factories for the home, billing and menu controllers in the shared registry, then
 * looks up the home controller and returns it; the lookup comes last so that its factory is
 * already registered.
 */
#include "modules/home/bindings/home_binding.h"

#include "core/registry.h"
#include "modules/billing/controllers/billing_controller.h"
#include "modules/home/controllers/home_controller.h"
#include "modules/menu/controllers/menucontroller.h"

namespace orvek {

QObject *homeBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<HomeController>([] { return new HomeController; }, true);
    registry.lazyPut<BillingController>([] { return new BillingController; }, true);
    registry.lazyPut<Menucontroller>([] { return new Menucontroller; }, true);
    return registry.find<HomeController>();
}

} // namespace orvek
