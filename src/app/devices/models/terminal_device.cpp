/*
 * Packs a device into a map of type, id and name and reads such a map back, so that it can travel
 * as one QVariant.
 */
#include "devices/models/terminal_device.h"

#include <QVariantMap>

namespace orvek {

QVariant TerminalDevice::toArgument() const
{
    return QVariantMap{{QStringLiteral("type"), deviceTypeName(type)}, {QStringLiteral("id"), id},
        {QStringLiteral("name"), name}};
}

std::optional<TerminalDevice> TerminalDevice::fromArgument(const QVariant &argument)
{
    const QVariantMap map = argument.toMap();
    const auto type = deviceTypeFromName(map.value(QStringLiteral("type")).toString());
    const QString id = map.value(QStringLiteral("id")).toString();
    // The id is required but the name is not: a missing name becomes an empty text.
    if (!type || *type == DeviceType::Tcp || id.isEmpty())
        return std::nullopt;
    return TerminalDevice{*type, id, map.value(QStringLiteral("name")).toString()};
}

} // namespace orvek
