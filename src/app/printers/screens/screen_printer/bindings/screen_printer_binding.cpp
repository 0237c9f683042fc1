/*
 * Registers a factory for the screen printer controller in the shared registry before asking that
 * registry for the controller, which it returns.
 */
#include "printers/screens/screen_printer/bindings/screen_printer_binding.h"

#include "core/registry.h"
#include "printers/screens/screen_printer/controllers/screen_printer_controller.h"

namespace orvek {

QObject *screenPrinterBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<ScreenPrinterController>([] { return new ScreenPrinterController; });
    return registry.find<ScreenPrinterController>();
}

} // namespace orvek
