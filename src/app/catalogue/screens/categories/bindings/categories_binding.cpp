/*
 * Supplies the controller of the categories screen; the factory has to be registered before find,
 * which looks the controller up by its type.
 */
#include "catalogue/screens/categories/bindings/categories_binding.h"

#include "core/registry.h"
#include "catalogue/screens/categories/controllers/categories_controller.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

QObject *categoriesBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<CategoriesController>(
        [] { return new CategoriesController(CategoriesServices(BackendClient::instance())); });
    return registry.find<CategoriesController>();
}

} // namespace orvek
