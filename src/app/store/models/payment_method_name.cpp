/*
 * Picks the text shown for payment methods and their fields by building a translation key and
 * falling back to the stored label.
 */
#include "store/models/payment_method_name.h"

#include "core/translations/app_translations.h"

namespace orvek {

namespace {

QString paymentTextOrLabel(const QString &key, const QString &label)
{
    const QString text = trKey(key);
    // Getting the key itself back is taken to mean that no translation exists.
    return text != key ? text : label;
}

} // namespace

QString shownPaymentMethodName(const QString &code, const QString &label)
{
    // Without a code there is no key to build. "Bank Transfer" becomes
    // "payment_method_bank_transfer".
    if (code.isEmpty())
        return label;
    // A method stored by its label ("Bank Transfer") is found by it too.
    return paymentTextOrLabel(QStringLiteral("payment_method_") + code.toLower().replace(u' ', u'_'), label);
}

QString shownPaymentFieldLabel(const QString &code, const QString &fieldKey, const QString &label)
{
    if (code.isEmpty() || fieldKey.isEmpty())
        return label;
    return paymentTextOrLabel(QStringLiteral("payment_field_") + code.toLower() + u'_' + fieldKey.toLower(), label);
}

} // namespace orvek
