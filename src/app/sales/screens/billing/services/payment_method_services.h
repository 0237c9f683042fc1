#pragma once

#include "sales/screens/billing/models/store_payment_method_model.h"

#include <QCoroTask>
#include <optional>

namespace orvek {

class BackendClient;

// The store's payment methods for a sale or a refund.
class PaymentMethodServices
{
public:
    explicit PaymentMethodServices(BackendClient &client);

    // Nothing without a signed-in store or on any failure (logged, not reported).
    QCoro::Task<std::optional<QList<PaymentMethodModel>>> fetchPaymentMethods(bool isRefund) const;

private:
    BackendClient *client_;
};

// Display order ascending; methods without one after all others.
void sortByDisplayOrder(QList<PaymentMethodModel> &methods);

} // namespace orvek
