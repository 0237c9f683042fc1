/*
 * Registers a factory for the customers list's controller and returns the instance the registry
 * finds; the registration has to precede the lookup, which relies on it.
 */
#include "customers/screens/customers/bindings/customers_binding.h"

#include "core/registry.h"
#include "customers/screens/customers/controllers/customers_controller.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

QObject *customersBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<CustomersController>(
        [] { return new CustomersController(CustomerService(BackendClient::instance())); });
    return registry.find<CustomersController>();
}

} // namespace orvek
