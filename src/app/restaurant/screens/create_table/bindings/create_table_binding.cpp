/*
 * Registers a lazy factory for the table editor's controller, wired to the shared backend client,
 * and returns the instance the registry finds, so the route gets its controller as a plain
 * QObject.
 */
#include "restaurant/screens/create_table/bindings/create_table_binding.h"

#include "core/registry.h"
#include "platform/backend_client/backend_client.h"
#include "restaurant/screens/create_table/controllers/create_table_controller.h"

namespace orvek {

QObject *createTableBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<CreateTableController>(
        [] { return new CreateTableController(RestaurantScreenOptions{.client = &BackendClient::instance()}); });
    return registry.find<CreateTableController>();
}

} // namespace orvek
