/*
 * Registers the factories behind the home route and returns the home controller. The factories run
 * on lookup, so they may refer to each other whatever their order here: the home controller finds
 * its pages' controllers on demand, and the billing factory finds the home controller to borrow
 * its top bar.
 */
#include "home/screens/home/bindings/home_binding.h"

#include "people/controllers/permission_controller.h"
#include "core/registry.h"
#include "platform/backend_client/backend_client.h"
#include "sales/screens/billing/bindings/billing_binding.h"
#include "sales/screens/billing/controllers/billing_controller.h"
#include "home/screens/home/controllers/home_controller.h"
#include "home/screens/menu/controllers/menucontroller.h"
#include "restaurant/screens/restaurant/controllers/restaurant_controller.h"

namespace orvek {

QObject *homeBinding()
{
    auto &registry = ControllerRegistry::instance();
    // One permission controller serves every screen shown over home; a second
    // registration keeps the first.
    registry.lazyPut<PermissionController>(
        [] { return new PermissionController(RoleServices(BackendClient::instance())); });
    registry.lazyPut<HomeController>([] {
        HomeController::Pages pages;
        // The lookup runs at each call, so the home controller holds no pointer of its own to a
        // page's controller.
        pages.menu = [] { return ControllerRegistry::instance().find<Menucontroller>(); };
        pages.sales = [] { return ControllerRegistry::instance().find<BillingController>(); };
        pages.board = [] { return ControllerRegistry::instance().find<RestaurantController>(); };
        return new HomeController(BackendClient::instance(), makeHomeScaleLink, std::move(pages));
    }, true);
    // The sales page's top bar shows what the home controller keeps for it.
    registry.lazyPut<BillingController>(
        [] {
            // The top bar belongs to the home controller. Without one the billing controller gets
            // a null top bar.
            auto *home = ControllerRegistry::instance().find<HomeController>();
            return newBillingController(home ? home->topBar() : nullptr);
        },
        true);
    registry.lazyPut<Menucontroller>([] { return new Menucontroller(BackendClient::instance()); }, true);
    registry.lazyPut<RestaurantController>([] { return new RestaurantController(BackendClient::instance()); }, true);
    // This stays last: aligning the home pages can select the menu page, which looks up
    // Menucontroller and so needs its factory registered.
    return registry.find<HomeController>();
}

} // namespace orvek
