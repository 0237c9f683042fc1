/*
 * Registers a factory for the price list editor and returns the instance the registry finds; the
 * route's arguments are read when the factory runs, not when it is registered.
 */
#include "catalogue/screens/create_price_list/bindings/create_price_list_binding.h"

#include "core/registry.h"
#include "core/router.h"
#include "catalogue/screens/create_price_list/controllers/create_price_list_controller.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

QObject *createPriceListBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<CreatePriceListController>([] { return new CreatePriceListController(PriceListServices(BackendClient::instance()), Router::instance().arguments()); });
    return registry.find<CreatePriceListController>();
}

} // namespace orvek
