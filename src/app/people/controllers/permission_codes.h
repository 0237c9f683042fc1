#pragma once

#include <QStringList>

namespace orvek {

// Every permission code the screens can ask about, one flag each.
const QStringList &permissionCodes();

} // namespace orvek
