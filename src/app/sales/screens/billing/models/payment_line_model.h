#pragma once

#include "sales/screens/billing/models/store_payment_method_model.h"

#include <optional>

namespace orvek {

// The values a payment line collects, by meta-field key: numbers for the
// amount fields ("tendered_amount", "change_amount"), texts for the others.
using PaymentLineMetaData = Json; // an object

// One payment line of the payment screen: a method and the amount it pays.
struct PaymentLineModel
{
    std::optional<QString> methodId;
    QString methodCode;
    QString methodLabel;
    double amount = 0.0;
    std::optional<PaymentLineMetaData> metaData; // none when the method collects nothing

    bool isCash() const { return methodCode.toLower() == QStringLiteral("cash"); }
    bool isPoints() const { return methodCode.toLower() == QStringLiteral("points"); }
    bool isUpi() const { return methodCode.toLower() == QStringLiteral("upi"); }

    // A line of the method for the amount; the collected values start as the
    // checkout sets them: the tendered amount at the amount, no change, other keys empty.
    static PaymentLineModel fromMethod(const PaymentMethodModel &method, double amount);
};

} // namespace orvek
