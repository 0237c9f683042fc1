#pragma once

#include <QString>
#include <optional>

namespace orvek {

// The kind of link a scale is reached over; stored by name ("ble", "classic", "tcp").
enum class DeviceType { Ble, Classic, Tcp };

QString deviceTypeName(DeviceType type);
std::optional<DeviceType> deviceTypeFromName(const QString &name);
// What a stored type names, Bluetooth LE when it names no link kind.
DeviceType deviceTypeOrBle(const QString &name);

} // namespace orvek
