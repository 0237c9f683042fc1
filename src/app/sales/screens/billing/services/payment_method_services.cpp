/*
 * Reads the payment methods a store offers for a sale or a refund through a backend procedure, and
 * orders such a list for display. Fetching does not sort, so a caller that needs display order
 * calls the sort on the result.
 */
#include "sales/screens/billing/services/payment_method_services.h"

#include "core/exceptions/service_failure.h"
#include "core/session/session.h"
#include "core/token/auth_retry.h"
#include "core/utils/json_fields.h"
#include "platform/backend_client/backend_client.h"

#include <algorithm>

namespace orvek {

PaymentMethodServices::PaymentMethodServices(BackendClient &client) : client_(&client) {}

QCoro::Task<std::optional<QList<StorePaymentMethodModel>>> PaymentMethodServices::fetchPaymentMethods(bool isRefund) const
{
    const QString operation = QStringLiteral("fetchPaymentMethods");
    try {
        const std::optional<QString> storeId = sessionStoreId(*client_);
        // No request is made without a store id, and this case is not reported as a failure.
        if (!storeId || storeId->isEmpty())
            co_return std::nullopt;
        Json params = Json::object();
        params["p_store_id"] = storeId->toStdString();
        const QString procedure = isRefund ? QStringLiteral("get_store_refund_payment_methods")
                                           : QStringLiteral("get_store_sale_payment_methods");
        BackendClient *client = client_;
        // The lambda holds its own copies of the procedure name and parameters, so it can be run
        // again with the same request.
        auto call = withAuthRetry<Json>(operation, [client, procedure, params] { return client->rpc(procedure, params); });
        const Json answer = co_await call;
        co_return modelList<StorePaymentMethodModel>(answer);
    } catch (const std::exception &error) {
        reportServiceFailure(operation, error);
    }
    co_return std::nullopt;
}

void sortByDisplayOrder(QList<StorePaymentMethodModel> &methods)
{
    std::stable_sort(methods.begin(), methods.end(), [](const auto &a, const auto &b) {
        // A method with an order precedes one without. Two without compare as equal and keep their
        // incoming sequence: 3, none, 1, none becomes 1, 3, none, none.
        if (!a.displayOrder || !b.displayOrder)
            return a.displayOrder.has_value() && !b.displayOrder.has_value();
        return *a.displayOrder < *b.displayOrder;
    });
}

} // namespace orvek
