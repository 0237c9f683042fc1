/*
 * Registers a factory that builds the portion editor's controller on the shared backend client and
 * returns the registry's instance. The factory reads the router's arguments when it runs, not when
 * it is registered.
 */
#include "catalogue/screens/create_product_portion/bindings/create_product_portion_binding.h"

#include "core/registry.h"
#include "core/router.h"
#include "catalogue/screens/create_product_portion/controllers/create_product_portion_controller.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

QObject *createProductPortionBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<CreateProductPortionController>([] { return new CreateProductPortionController(ProductPortionServices(BackendClient::instance()), Router::instance().arguments()); });
    return registry.find<CreateProductPortionController>();
}

} // namespace orvek
