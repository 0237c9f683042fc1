/*
 * Gets the localisation controller from the registry; the factory, if it runs, hands the new
 * controller ownership of a LocalisationServices object that points to the shared backend client.
 */
#include "store/screens/localisation/bindings/localisation_binding.h"

#include "store/controllers/localisation_controller.h"
#include "core/registry.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

QObject *localisationBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<LocalisationController>(
        [] { return new LocalisationController(std::make_unique<LocalisationServices>(&BackendClient::instance())); });
    return registry.find<LocalisationController>();
}

} // namespace orvek
