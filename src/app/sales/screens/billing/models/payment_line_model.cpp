#include "sales/screens/billing/models/payment_line_model.h"

namespace orvek {

PaymentLineModel PaymentLineModel::fromMethod(const PaymentMethodModel &method, double amount)
{
    PaymentLineModel line{method.methodId, method.code.value_or(QString()), method.label.value_or(QString()), amount,
                          std::nullopt};
    if (method.metadata && method.metadata->ui && method.metadata->ui->collectMeta.value_or(false)) {
        Json values = Json::object();
        for (const auto &field : method.metadata->ui->metaFields) {
            if (!field.key)
                continue;
            const std::string key = field.key->toStdString();
            if (key == "tendered_amount")
                values[key] = amount;
            else if (key == "change_amount")
                values[key] = 0.0;
            else
                values[key] = "";
        }
        line.metaData = std::move(values);
    }
    return line;
}

} // namespace orvek
