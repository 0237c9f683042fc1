#include "sales/screens/billing/services/payment_method_services.h"

#include "core/storages/secure_storage.h"
#include "core/utils/json_fields.h"
#include "platform/backend_client/backend_client.h"

#include <QLoggingCategory>
#include <algorithm>

namespace orvek {

Q_LOGGING_CATEGORY(lcPaymentMethods, "orvek.checkout")

PaymentMethodServices::PaymentMethodServices(BackendClient &client) : client_(&client) {}

QCoro::Task<std::optional<QList<StorePaymentMethodModel>>> PaymentMethodServices::fetchPaymentMethods(bool isRefund) const
{
    try {
        const auto storeId = co_await SecureStorage::getStoreId();
        if (!storeId || storeId->isEmpty())
            co_return std::nullopt;
        Json params = Json::object();
        params["p_store_id"] = storeId->toStdString();
        const QString procedure = isRefund ? QStringLiteral("get_store_refund_payment_methods")
                                           : QStringLiteral("get_store_sale_payment_methods");
        auto call = client_->rpc(procedure, params);
        const Json answer = co_await call;
        co_return modelList<StorePaymentMethodModel>(answer);
    } catch (const std::exception &error) {
        qCWarning(lcPaymentMethods).noquote() << "Error fetching payment methods: " << error.what();
    }
    co_return std::nullopt;
}

void sortByDisplayOrder(QList<StorePaymentMethodModel> &methods)
{
    std::stable_sort(methods.begin(), methods.end(), [](const auto &a, const auto &b) {
        if (!a.displayOrder || !b.displayOrder)
            return a.displayOrder.has_value() && !b.displayOrder.has_value();
        return *a.displayOrder < *b.displayOrder;
    });
}

} // namespace orvek
