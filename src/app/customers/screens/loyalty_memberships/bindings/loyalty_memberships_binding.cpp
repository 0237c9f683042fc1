/*
 * Registers a factory for the memberships screen's controller, which takes no backend client, and
 * returns the instance the registry finds once that registration is in place.
 */
#include "customers/screens/loyalty_memberships/bindings/loyalty_memberships_binding.h"

#include "core/registry.h"
#include "customers/screens/loyalty_memberships/controllers/loyalty_memberships_controller.h"

namespace orvek {

QObject *loyaltyMembershipsBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<LoyaltyMembershipsController>([] { return new LoyaltyMembershipsController; });
    return registry.find<LoyaltyMembershipsController>();
}

} // namespace orvek
