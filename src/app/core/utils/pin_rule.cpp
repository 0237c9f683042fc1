/*
 * Compares each character with ASCII 0 to 9, so digits of other scripts are refused.
 */
#include "core/utils/pin_rule.h"

namespace orvek {

bool isSixDigitPin(const QString &pin)
{
    if (pin.size() != 6)
        return false;
    for (const QChar c : pin)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace orvek
