/*
 * Tells the controller registry how to build the drawers controller, then asks for it; registering
 * comes first so that the lookup has a factory.
 */
#include "cash/screens/cash_drawers/bindings/cash_drawers_binding.h"

#include "core/registry.h"
#include "cash/screens/cash_drawers/controllers/cash_drawers_controller.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

QObject *cashDrawersBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<CashDrawersController>([] { return new CashDrawersController(BackendClient::instance()); });
    return registry.find<CashDrawersController>();
}

} // namespace orvek
