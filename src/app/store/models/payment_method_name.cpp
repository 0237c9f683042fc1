#include "store/models/payment_method_name.h"

#include "core/translations/app_translations.h"

namespace orvek {

QString shownPaymentMethodName(const QString &code, const QString &label)
{
    if (code.isEmpty())
        return label;
    const QString key = QStringLiteral("payment_method_") + code.toLower();
    const QString text = trKey(key);
    return text != key ? text : label;
}

} // namespace orvek
