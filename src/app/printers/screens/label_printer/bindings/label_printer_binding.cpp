/*
 * Registers a factory for the label printer's controller, then looks the controller up in the same
 * registry, which needs the registration first.
 */
#include "printers/screens/label_printer/bindings/label_printer_binding.h"

#include "core/registry.h"
#include "printers/screens/label_printer/controllers/label_printer_controller.h"

namespace orvek {

QObject *labelPrinterBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<LabelPrinterController>([] { return new LabelPrinterController; });
    return registry.find<LabelPrinterController>();
}

} // namespace orvek
