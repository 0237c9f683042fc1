/*
 * Registers a factory for the loyalty history controller and returns the instance the registry
 * finds for it. The route arguments are read inside the factory, so it must run while they still
 * belong to this screen.
 */
#include "sales/screens/loyalty_history/bindings/loyalty_history_binding.h"

#include "core/registry.h"
#include "core/router.h"
#include "sales/screens/loyalty_history/controllers/loyalty_history_controller.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

QObject *loyaltyHistoryBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<LoyaltyHistoryController>(
        [] { return new LoyaltyHistoryController(LoyaltyHistoryServices(BackendClient::instance()), Router::instance().arguments()); });
    return registry.find<LoyaltyHistoryController>();
}

} // namespace orvek
