/*
 * Turns a stored phone text into a calling code and a national number by normalising its prefix
 * and letting libphonenumber decide where the code ends.
 */
#include "customers/screens/create_customer/controllers/stored_phone_split.h"

#include <phonenumbers/phonenumber.pb.h>
#include <phonenumbers/phonenumberutil.h>

namespace orvek {

std::optional<SplitPhone> splitStoredPhone(const QString &text)
{
    using i18n::phonenumbers::PhoneNumber;
    using i18n::phonenumbers::PhoneNumberUtil;
    QString digits;
    for (const QChar c : text)
        if (c.isDigit() || c == u'+')
            digits.append(c);
    // At most one prefix goes: "(+91) 98765 43210" is "+919876543210" by now and leaves
    // "919876543210".
    for (const QLatin1String prefix : {QLatin1String("+"), QLatin1String("011"), QLatin1String("00")})
        if (digits.startsWith(prefix)) {
            digits.remove(0, prefix.size());
            break;
        }
    // A "+" still present sat inside the number, as in "91+98", so the text is refused.
    if (digits.isEmpty() || digits.contains(u'+'))
        return std::nullopt;
    const PhoneNumberUtil *util = PhoneNumberUtil::GetInstance();
    PhoneNumber number;
    // "ZZ": no default region; the "+" makes the leading digits the calling code.
    if (util->Parse(("+" + digits).toStdString(), "ZZ", &number) != PhoneNumberUtil::NO_PARSING_ERROR)
        return std::nullopt;
    std::string national;
    // Taken as text because leading zeros that belong to the number would be lost in an integer.
    util->GetNationalSignificantNumber(number, &national);
    return SplitPhone{QStringLiteral("+%1").arg(number.country_code()), QString::fromStdString(national)};
}

} // namespace orvek
