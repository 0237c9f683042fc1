/*
 * Registers a factory for the add-printer controller, then at once asks the registry for the
 * instance and returns it.
 */
#include "printers/screens/add_printer/bindings/add_printer_binding.h"

#include "core/registry.h"
#include "printers/screens/add_printer/controllers/add_printer_controller.h"

namespace orvek {

QObject *addPrinterBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<AddPrinterController>([] { return new AddPrinterController; });
    return registry.find<AddPrinterController>();
}

} // namespace orvek
