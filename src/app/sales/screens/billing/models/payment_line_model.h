#pragma once

#include "money/money.h"
#include "store/models/store_payment_method_model.h"

#include <optional>

namespace orvek {

// The values a payment line collects, by meta-field key: numbers for the
// amount fields ("tendered_amount", "change_amount"), texts for the others.
using PaymentLineMetaData = Json; // an object

struct PaymentModel;

// One payment line of the payment screen: a method and the amount it pays.
struct PaymentLineModel
{
    std::optional<QString> methodId;
    QString methodCode;
    QString methodLabel;
    Money amount; // what the line pays; a points line pays its points instead
    qint64 points = 0; // what a points line redeems, one whole unit of money each
    std::optional<PaymentLineMetaData> metaData; // none when the method collects nothing
    bool paidBefore = false; // a payment of the stored bill being edited

    bool isCash() const { return methodCode.toLower() == QStringLiteral("cash"); }
    bool isPoints() const { return methodCode.toLower() == QStringLiteral("points"); }
    bool isUpi() const { return methodCode.toLower() == QStringLiteral("upi"); }
    // The money the line pays: its amount, or its points at one unit each.
    Money pays() const { return isPoints() ? Money::fromCents(points * 100) : amount; }

    // A line of the method for the amount; the collected values start as the
    // checkout sets them: the tendered amount at the amount, no change, other keys empty.
    static PaymentLineModel fromMethod(const StorePaymentMethodModel &method, Money amount);
    // A payment the stored bill keeps, taken up again by its edit: its method, the
    // amount it paid and the values collected for it. Cash paid what it kept: what
    // was handed over and given back then is not handed over again. A points
    // line redeemed the whole units it paid.
    static PaymentLineModel fromStoredPayment(const PaymentModel &payment);
};

// The points the lines redeem, whole points only.
qint64 pointsRedeemedBy(const QList<PaymentLineModel> &lines);

} // namespace orvek
