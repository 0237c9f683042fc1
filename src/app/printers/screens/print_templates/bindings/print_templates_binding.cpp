/*
 * Registers a factory that builds the template list's controller around a service on the shared
 * BackendClient, then returns the controller the registry finds for it.
 */
#include "printers/screens/print_templates/bindings/print_templates_binding.h"

#include "core/registry.h"
#include "printers/screens/print_templates/controllers/print_templates_controller.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

QObject *printTemplatesBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<PrintTemplatesController>(
        [] { return new PrintTemplatesController(PrintTemplateService(BackendClient::instance())); });
    return registry.find<PrintTemplatesController>();
}

} // namespace orvek
