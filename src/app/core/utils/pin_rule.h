#pragma once

#include <QString>

namespace orvek {

// Whether a PIN may be set: exactly six digits. Sign-in accepts digits only, so a
// PIN of any other characters would lock its member out.
bool isSixDigitPin(const QString &pin);

} // namespace orvek
