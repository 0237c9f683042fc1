#pragma once

#include <QString>

namespace orvek {

// The name a payment method shows. The catalogue's labels are English, so a method
// the translation tables know by its code ("payment_method_cash") shows that text
// in the interface's language; any other shows its stored label. What is stored on a
// bill keeps the catalogue's label.
QString shownPaymentMethodName(const QString &code, const QString &label);

} // namespace orvek
