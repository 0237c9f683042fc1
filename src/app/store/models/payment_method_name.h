#pragma once

#include <QString>

namespace orvek {

// The name a payment method shows. The catalogue's labels are English, so a method
// the translation tables know by its code ("payment_method_cash") shows that text
// in the interface's language; any other shows its stored label. What is stored on a
// bill keeps the catalogue's label.
QString shownPaymentMethodName(const QString &code, const QString &label);

// The label a value a payment method collects shows ("Reference No" of a card), known
// to the tables by the method's code and the value's key ("payment_field_card_reference");
// any other shows its stored label, which stays as the catalogue wrote it.
QString shownPaymentFieldLabel(const QString &code, const QString &fieldKey, const QString &label);

} // namespace orvek
