/*
 * Registers a lazy factory for the payment settings controller, which is given its own service
 * object over the shared backend client, and returns the controller the registry finds as a plain
 * QObject.
 */
#include "store/screens/paymentsettings/bindings/payment_settings_binding.h"

#include "core/registry.h"
#include "store/screens/paymentsettings/controllers/store_payment_settings_controller.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

QObject *paymentSettingsBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<StorePaymentSettingsController>([] {
        return new StorePaymentSettingsController(StorePaymentMethodServices(BackendClient::instance()));
    });
    return registry.find<StorePaymentSettingsController>();
}

} // namespace orvek
