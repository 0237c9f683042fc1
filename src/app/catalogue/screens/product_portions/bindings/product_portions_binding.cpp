/*
 * Registers a factory that builds the portion list's controller on the shared backend client, then
 * returns the registry's instance, which the portion editor also looks up to reload the list.
 */
#include "catalogue/screens/product_portions/bindings/product_portions_binding.h"

#include "core/registry.h"
#include "catalogue/screens/product_portions/controllers/product_portions_controller.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

QObject *productPortionsBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<ProductPortionsController>([] { return new ProductPortionsController(ProductPortionServices(BackendClient::instance())); });
    return registry.find<ProductPortionsController>();
}

} // namespace orvek
