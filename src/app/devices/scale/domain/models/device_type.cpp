/*
 * Maps link kinds to their stored names and back, with deviceTypeName as the single table for both
 * directions.
 */
#include "devices/scale/domain/models/device_type.h"

namespace orvek {

QString deviceTypeName(DeviceType type)
{
    switch (type) {
    case DeviceType::Ble:
        return QStringLiteral("ble");
    case DeviceType::Classic:
        return QStringLiteral("classic");
    case DeviceType::Tcp:
        return QStringLiteral("tcp");
    }
    return QStringLiteral("ble");
}

std::optional<DeviceType> deviceTypeFromName(const QString &name)
{
    // A new kind has to be added here too, or its name will not be recognised. The match is
    // case-sensitive: "BLE" gives nothing.
    for (DeviceType type : {DeviceType::Ble, DeviceType::Classic, DeviceType::Tcp}) {
        if (deviceTypeName(type) == name)
            return type;
    }
    return std::nullopt;
}

DeviceType deviceTypeOrBle(const QString &name)
{
    return deviceTypeFromName(name).value_or(DeviceType::Ble);
}

} // namespace orvek
