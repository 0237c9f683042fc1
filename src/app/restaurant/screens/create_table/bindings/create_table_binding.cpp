#include "restaurant/screens/create_table/bindings/create_table_binding.h"

#include "core/registry.h"
#include "restaurant/screens/create_table/controllers/create_table_controller.h"

namespace orvek {

QObject *createTableBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<CreateTableController>([] { return new CreateTableController; });
    return registry.find<CreateTableController>();
}

} // namespace orvek
