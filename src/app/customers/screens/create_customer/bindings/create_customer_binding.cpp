/*
 * Registers a factory for the editor controller and at once asks the registry for the instance;
 * the factory reads the route arguments when it runs, not when it is registered.
 */
#include "customers/screens/create_customer/bindings/create_customer_binding.h"

#include "core/registry.h"
#include "core/router.h"
#include "customers/screens/create_customer/controllers/create_customer_controller.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

QObject *createCustomerBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<CustomerEditorController>(
        [] { return new CustomerEditorController(BackendClient::instance(), Router::instance().arguments()); });
    return registry.find<CustomerEditorController>();
}

} // namespace orvek
