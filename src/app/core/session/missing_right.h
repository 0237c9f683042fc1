#pragma once

#include <QString>

namespace orvek {

// What a screen says where an action needs a right the member's role lacks,
// naming the permission ("Sales: final bill"), so the member knows what to ask
// the owner for.
QString missingRightText(const QString &permissionName);

} // namespace orvek
