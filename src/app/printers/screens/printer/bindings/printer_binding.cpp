/*
 * Puts a factory for the printer controller into the shared registry, then looks the controller up
 * there for the caller.
 */
#include "printers/screens/printer/bindings/printer_binding.h"

#include "core/registry.h"
#include "printers/screens/printer/controllers/printer_controller.h"

namespace orvek {

QObject *printerBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<PrinterController>([] { return new PrinterController; });
    return registry.find<PrinterController>();
}

} // namespace orvek
