/*
 * Registers a factory for the product editor and returns the instance the registry finds; the
 * factory supplies the backend client, a camera picker and the route's arguments as they stand
 * when it runs.
 */
#include "catalogue/screens/create_product/bindings/create_product_binding.h"

#include "core/registry.h"
#include "core/router.h"
#include "catalogue/screens/create_product/controllers/create_product_controller.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

QObject *createProductBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<CreateProductController>([] {
        return new CreateProductController(BackendClient::instance(), makeCameraPicker(),
                                           Router::instance().arguments());
    });
    return registry.find<CreateProductController>();
}

} // namespace orvek
