/*
 * Supplies the category editor's controller. The router's arguments are read inside the factory,
 * so they are those current when the controller is built, not when it is registered.
 */
#include "catalogue/screens/create_cetegory/bindings/create_cetegory_binding.h"

#include "core/registry.h"
#include "core/router.h"
#include "catalogue/screens/create_cetegory/controllers/create_cetegory_controller.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

QObject *createCetegoryBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<CreateCetegoryController>([] {
        return new CreateCetegoryController(CategoriesServices(BackendClient::instance()), Router::instance().arguments());
    });
    return registry.find<CreateCetegoryController>();
}

} // namespace orvek
