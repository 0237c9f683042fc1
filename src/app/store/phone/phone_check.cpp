/*
 * Sorts a number into missing, malformed or fine; blanks alone count as missing, whatever the dial
 * code.
 */
#include "store/phone/phone_check.h"

#include <QRegularExpression>

namespace orvek {

PhoneVerdict checkPhone(const QString &dialCode, const QString &number)
{
    if (number.trimmed().isEmpty())
        return PhoneVerdict::Missing;
    static const QRegularExpression pattern(QString::fromUtf8("^[+]*[(]{0,1}[0-9]{1,4}[)]{0,1}[-\\s\\./0-9]*$"));
    const QString whole = dialCode + number;
    // Size counts the dial code and separators too: after "+91", 6 to 13 typed characters fit.
    const bool fits = whole.size() >= 9 && whole.size() <= 16 && pattern.match(whole).hasMatch();
    return fits ? PhoneVerdict::Fine : PhoneVerdict::Malformed;
}

} // namespace orvek
