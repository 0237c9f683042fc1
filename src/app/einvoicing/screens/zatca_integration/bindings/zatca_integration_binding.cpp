/*
 * Registers a lazy factory for the ZATCA integration controller and returns the instance the
 * registry finds, with both of its services built on the same backend client.
 */
#include "einvoicing/screens/zatca_integration/bindings/zatca_integration_binding.h"

#include "core/registry.h"
#include "einvoicing/screens/zatca_integration/controllers/zatca_integration_controller.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

QObject *zatcaIntegrationBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<ZatcaIntegrationController>([] {
        // Fetched inside the factory, so registering does not by itself touch the backend client.
        BackendClient &client = BackendClient::instance();
        return new ZatcaIntegrationController(StoresettingsService(client), ZatcaIntegrationService(client));
    });
    return registry.find<ZatcaIntegrationController>();
}

} // namespace orvek
