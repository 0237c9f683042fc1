/*
 * Sets up the two controllers of the products screen, one for products and one for the categories
 * tab, both with services on the shared backend client.
 */
#include "catalogue/screens/products/bindings/products_binding.h"

#include "core/registry.h"
#include "core/router.h"
#include "catalogue/screens/categories/controllers/categories_controller.h"
#include "catalogue/screens/products/controllers/products_controller.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

QObject *productsBinding()
{
    auto &registry = ControllerRegistry::instance();
    // Must be registered before the find below, as the products factory looks this controller up.
    registry.lazyPut<CategoriesController>(
        [] { return new CategoriesController(CategoriesServices(BackendClient::instance())); });
    registry.lazyPut<ProductsController>([] {
        BackendClient &client = BackendClient::instance();
        // The null picker makes the controller create its own file dialog for CSV files.
        return new ProductsController(ProductServices(client), CategoriesServices(client), TaxsettingsService(client),
                                      Router::instance().arguments(), nullptr,
                                      ControllerRegistry::instance().find<CategoriesController>());
    });
    return registry.find<ProductsController>();
}

} // namespace orvek
