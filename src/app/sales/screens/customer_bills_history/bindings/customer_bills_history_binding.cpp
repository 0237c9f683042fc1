/*
 * Registers a factory for the customer's bill list controller and returns what the registry finds
 * for that type. The registration has to come before the lookup, which goes by type alone.
 */
#include "sales/screens/customer_bills_history/bindings/customer_bills_history_binding.h"

#include "core/registry.h"
#include "core/router.h"
#include "sales/screens/customer_bills_history/controllers/customer_bills_history_controller.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

QObject *customerBillsHistoryBinding()
{
    auto &registry = ControllerRegistry::instance();
    // The route's arguments are read inside the factory, so they are those current when the
    // controller is built, not when it is registered.
    registry.lazyPut<CustomerBillsHistoryController>(
        [] { return new CustomerBillsHistoryController(CustomerBillsHistoryService(BackendClient::instance()), Router::instance().arguments()); });
    return registry.find<CustomerBillsHistoryController>();
}

} // namespace orvek
