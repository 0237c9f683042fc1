#pragma once

#include "store/models/store_payment_method_model.h"

#include <QCoroTask>
#include <optional>

namespace orvek {

class BackendClient;

// The store's payment methods for a sale or a refund.
class PaymentMethodServices
{
public:
    explicit PaymentMethodServices(BackendClient &client);

    // Nothing without a stored store id or on any failure (reported, never raised).
    QCoro::Task<std::optional<QList<StorePaymentMethodModel>>> fetchPaymentMethods(bool isRefund) const;

private:
    BackendClient *client_;
};

// Display order ascending; methods without one after all others.
void sortByDisplayOrder(QList<StorePaymentMethodModel> &methods);

} // namespace orvek
