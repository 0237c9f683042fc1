/*
 * Registers a factory that builds the store details controller with an onboarding service on the
 * shared backend client, then looks it up and returns it as a plain QObject.
 */
#include "store/screens/storedetails/bindings/storedetails_binding.h"

#include "core/registry.h"
#include "platform/backend_client/backend_client.h"
#include "store/screens/storedetails/controllers/storedetails_controller.h"

namespace orvek {

QObject *storedetailsBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<StoredetailsController>(
        [] { return new StoredetailsController(StoreOnboardingService(BackendClient::instance())); });
    return registry.find<StoredetailsController>();
}

} // namespace orvek
