/*
 * Gives the registry a factory for each device controller, both making objects without a parent,
 * then asks it only for the Bluetooth LE one.
 */
#include "devices/screens/devices/bindings/devices_binding.h"

#include "core/registry.h"
#include "devices/screens/devices/controllers/classic_devices_controller.h"
#include "devices/screens/devices/controllers/le_devices_controller.h"

namespace orvek {

QObject *devicesBinding()
{
    auto &registry = ControllerRegistry::instance();
    registry.lazyPut<ClassicDevicesController>([] { return new ClassicDevicesController; });
    registry.lazyPut<LeDevicesController>([] { return new LeDevicesController; });
    return registry.find<LeDevicesController>();
}

} // namespace orvek
