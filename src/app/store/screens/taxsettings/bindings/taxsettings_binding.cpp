#include "store/screens/taxsettings/bindings/taxsettings_binding.h"

#include "core/registry.h"
#include "core/router.h"
#include "store/screens/taxsettings/controllers/create_tax_settings_controller.h"
#include "store/screens/taxsettings/controllers/taxsettings_controller.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

QObject *taxsettingsBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<TaxsettingsController>(
        [] { return new TaxsettingsController(TaxsettingsService(BackendClient::instance())); });
    return registry.find<TaxsettingsController>();
}

QObject *createTaxSettingsBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<CreateTaxSettingsController>([] {
        return new CreateTaxSettingsController(TaxsettingsService(BackendClient::instance()),
                                               Router::instance().arguments());
    });
    return registry.find<CreateTaxSettingsController>();
}

} // namespace orvek
