/*
 * Hides most of a phone number for display, using libphonenumber to split the calling code from
 * the national number. Text that it can't parse is masked as plain characters instead.
 */
#include "people/screens/login/controllers/phone_mask.h"

#include <phonenumbers/phonenumber.pb.h>
#include <phonenumbers/phonenumberutil.h>

namespace orvek {

namespace {

// Text of four characters or fewer comes back unchanged, which also keeps the star count from
// going negative; "12345" becomes "*2345".
QString hideAllButLastFour(const QString &text)
{
    if (text.size() <= 4)
        return text;
    return QString(text.size() - 4, u'*') + text.right(4);
}

} // namespace

QString maskPhone(const QString &phone)
{
    using i18n::phonenumbers::PhoneNumber;
    using i18n::phonenumbers::PhoneNumberUtil;
    const PhoneNumberUtil *util = PhoneNumberUtil::GetInstance();
    PhoneNumber number;
    // "ZZ": no default region, so only numbers written with their "+" code parse.
    if (util->Parse(phone.toStdString(), "ZZ", &number) != PhoneNumberUtil::NO_PARSING_ERROR)
        return hideAllButLastFour(phone);
    // For "+919876543210" the national part is "9876543210", so the result is "+91 ******3210".
    std::string national;
    util->GetNationalSignificantNumber(number, &national);
    return QStringLiteral("+%1 ").arg(number.country_code()) + hideAllButLastFour(QString::fromStdString(national));
}

} // namespace orvek
