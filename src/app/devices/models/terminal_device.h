#pragma once

#include "devices/scale/domain/models/device_type.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace orvek {

// The device the terminal is opened for: a Bluetooth LE device of the scan
// (remote id, advertised name) or a classic one of discovery (address, name).
struct TerminalDevice
{
    DeviceType type = DeviceType::Ble;
    QString id;
    QString name;

    QVariant toArgument() const;
    // Nothing for an argument that names no Bluetooth device.
    static std::optional<TerminalDevice> fromArgument(const QVariant &argument);
};

} // namespace orvek
