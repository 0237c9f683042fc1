/*
 * Registers a factory for the template editor's controller and returns the instance from the
 * registry.
 */
#include "printers/screens/create_print_template/bindings/create_print_template_binding.h"

#include "core/registry.h"
#include "core/router.h"
#include "printers/screens/create_print_template/controllers/create_print_template_controller.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

QObject *createPrintTemplateBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<CreatePrintTemplateController>([] {
        // Read inside the factory, so the arguments and entry id are those of the route on top
        // when the controller is built.
        const Router &router = Router::instance();
        return new CreatePrintTemplateController(PrintTemplateService(BackendClient::instance()), router.arguments(),
                                                 router.currentEntryId());
    });
    return registry.find<CreatePrintTemplateController>();
}

} // namespace orvek
