#pragma once

class QObject;

namespace orvek {

// "/devices": registers ClassicDevicesController and LeDevicesController lazily;
// the view gets the Bluetooth LE one.
QObject *devicesBinding();

} // namespace orvek
