/*
 * Registers how to build the bills controller over the shared backend client, then has the
 * registry find it, so the registration must come first.
 */
#include "sales/screens/bills/bindings/bills_binding.h"

#include "core/registry.h"
#include "sales/screens/bills/controllers/bills_controller.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

QObject *billsBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<BillsController>([] { return new BillsController(BackendClient::instance()); });
    return registry.find<BillsController>();
}

} // namespace orvek
