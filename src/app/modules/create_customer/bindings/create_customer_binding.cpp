/*
 * Registers a lazy factory for the customer form's controller and returns what the registry then
 * finds for that type, so callers need no registration step.
 */
#include "modules/create_customer/bindings/create_customer_binding.h"

#include "core/registry.h"
#include "core/router.h"
#include "modules/create_customer/controllers/create_customer_controller.h"

namespace orvek {

QObject *createCustomerBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<CreateCustomerController>(
        [] { return new CreateCustomerController(Router::instance().arguments()); });
    return registry.find<CreateCustomerController>();
}

} // namespace orvek
