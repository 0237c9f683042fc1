#pragma once

#include <QString>

namespace orvek {

// "+<calling code> " and the national number with all but its last four digits
// hidden. Text that is not an international number: all but the last four
// characters hidden.
QString maskPhone(const QString &phone);

} // namespace orvek
