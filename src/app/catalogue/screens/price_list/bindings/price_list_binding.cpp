/*
 * Registers a factory that builds the price list controller on the shared backend client, then
 * returns the instance the registry holds for the view.
 */
#include "catalogue/screens/price_list/bindings/price_list_binding.h"

#include "core/registry.h"
#include "catalogue/screens/price_list/controllers/price_list_controller.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

QObject *priceListBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<PriceListController>([] { return new PriceListController(PriceListServices(BackendClient::instance())); });
    return registry.find<PriceListController>();
}

} // namespace orvek
