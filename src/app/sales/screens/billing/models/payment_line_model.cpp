/*
 * Builds payment lines from two sources, a method just chosen or a payment stored with a bill, and
 * sums the points they redeem. Both builders leave a line that pays() can read alike: money in
 * amount, or points with a zero amount.
 */
#include "sales/screens/billing/models/payment_line_model.h"

#include "json/ordered_json.h"
#include "money/money_json.h"
#include "sales/models/bills_model.h"

namespace orvek {

PaymentLineModel PaymentLineModel::fromMethod(const StorePaymentMethodModel &method, Money amount)
{
    // The values follow the field order of the struct; the last one, paidBefore, is what
    // toggleMethod asks before taking a line off.
    PaymentLineModel line{method.methodId, method.code.value_or(QString()), method.label.value_or(QString()), amount,
                          0, std::nullopt, false};
    // Otherwise metaData stays unset, which later code must check before reading it.
    if (method.metadata && method.metadata->ui && method.metadata->ui->collectMeta.value_or(false)) {
        Json values = Json::object();
        for (const auto &field : method.metadata->ui->metaFields) {
            if (!field.key)
                continue;
            const std::string key = field.key->toStdString();
            if (key == "tendered_amount")
                values[key] = moneyJson(amount);
            else if (key == "change_amount")
                values[key] = 0.0;
            else
                values[key] = "";
        }
        line.metaData = std::move(values);
    }
    return line;
}

PaymentLineModel PaymentLineModel::fromStoredPayment(const PaymentModel &payment)
{
    const PayMetadata meta = payment.metadata.value_or(PayMetadata{});
    const QString methodId = meta.methodId.value_or(QString());
    // An empty id becomes no id, so it is not compared with the ids of methods.
    PaymentLineModel line{methodId.isEmpty() ? std::nullopt : std::optional<QString>(methodId),
                          meta.methodCode.value_or(QString()), payment.method.value_or(QString()),
                          payment.amount.value_or(Money()), 0, std::nullopt, true};
    // A stored 12.00 becomes 12 points and amount zero, because pays() reads the points of such a
    // line.
    if (line.isPoints()) {
        line.points = line.amount.cents() / 100;
        line.amount = Money();
    }
    if (meta.details && meta.details->is_object()) {
        Json values = *meta.details;
        // Just keys that were stored are reset; the denominations go, since they counted the cash
        // handed over back then.
        if (line.isCash()) {
            if (values.contains("tendered_amount"))
                values["tendered_amount"] = moneyJson(line.amount);
            if (values.contains("change_amount"))
                values["change_amount"] = 0.0;
            values.erase("denominations");
        }
        line.metaData = std::move(values);
    }
    return line;
}

qint64 pointsRedeemedBy(const QList<PaymentLineModel> &lines)
{
    qint64 points = 0;
    for (const PaymentLineModel &line : lines)
        if (line.isPoints())
            points += line.points;
    return points;
}

} // namespace orvek
