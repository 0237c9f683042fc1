#pragma once

#include <QString>

namespace orvek {

// What a screen says where an action needs a right the member's role lacks,
// naming the permission ("Sales: final bill"), so the member knows what to ask
// the owner for.
QString missingRightText(const QString &permissionName);

// A right as the screens name it: an English screen by the catalogue's name, any
// other in its language where the tables know the code ("right_pos_sale"); the
// tables' name, the catalogue's or the code where nothing better is known.
QString shownRightName(const QString &code, const QString &catalogueName);

} // namespace orvek
