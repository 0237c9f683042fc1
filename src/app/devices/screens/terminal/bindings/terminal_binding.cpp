/*
 * Registers a factory for the terminal's controller and returns the instance the registry finds
 * for it.
 */
#include "devices/screens/terminal/bindings/terminal_binding.h"

#include "core/registry.h"
#include "core/router.h"
#include "devices/screens/terminal/controllers/terminal_controller.h"

namespace orvek {

QObject *terminalBinding()
{
    auto &registry = ControllerRegistry::instance();
    // Read now and captured by value, so the factory does not depend on the router's arguments
    // when it runs.
    const auto device = TerminalDevice::fromArgument(Router::instance().arguments());
    registry.lazyPut<TerminalController>([device] { return new TerminalController(device); });
    return registry.find<TerminalController>();
}

} // namespace orvek
