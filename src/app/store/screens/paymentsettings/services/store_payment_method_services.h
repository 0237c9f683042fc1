#pragma once

#include "store/screens/paymentsettings/models/payment_method_master_model.h"
#include "store/models/store_payment_method_model.h"

#include <QCoroTask>
#include <optional>

namespace orvek {

class BackendClient;

// The catalogue of payment methods and the store's choice among them. Nothing
// raises: a failure is logged and reported under the operation's name, and
// answered with nothing or false. An authorisation failure renews the session and
// repeats the call once; `isRetry` marks that repeat, so there is never a third call.
class StorePaymentMethodServices
{
public:
    explicit StorePaymentMethodServices(BackendClient &client);

    // The active catalogue, by label.
    QCoro::Task<std::optional<QList<PaymentMethodMasterModel>>> fetchMasterPaymentMethods(bool isRetry = false) const;
    // The signed-in store's methods, by display order.
    QCoro::Task<std::optional<QList<StorePaymentMethodModel>>> fetchStorePaymentMethods(bool isRetry = false) const;
    // Inserts the method for the signed-in store with its method id, enabled flag,
    // sale, refund and split flags and display order.
    QCoro::Task<bool> addStorePaymentMethod(StorePaymentMethodModel method, bool isRetry = false) const;
    QCoro::Task<bool> deleteStorePaymentMethod(QString methodId, bool isRetry = false) const;
    // The whole row (but "metadata"), merged on the store and method.
    QCoro::Task<bool> updateStorePaymentMethod(StorePaymentMethodModel method, bool isRetry = false) const;
    // Every row in one request, which the backend writes as one transaction:
    // either every new order is stored or none.
    QCoro::Task<bool> updateStorePaymentMethodOrder(QList<StorePaymentMethodModel> methods,
                                                    bool isRetry = false) const;

private:
    BackendClient *client_;
};

} // namespace orvek
