#include "sales/screens/billing/controllers/order_discount.h"

#include "core/messenger.h"
#include "core/translations/app_translations.h"
#include "core/utils/date_time_utils.h"
#include "core/utils/number_text.h"
#include "money/money.h"
#include "money/order_arithmetic.h"
#include "sales/screens/billing/controllers/order_amounts.h"
#include "sales/screens/billing/controllers/order_lines.h"

#include <QRegularExpression>
#include <QVariantMap>

namespace orvek {

namespace {

const QString orderDiscountDialog = QStringLiteral("sales/screens/billing/views/DiscountDialog.qml");

// What the discount field keeps of a typed value: digits, a point, two decimals.
double orderDiscountFieldValue(const QString &text)
{
    // The field shows what is typed in the screen's digits ("١٢٫٥" on an Arabic
    // screen): read back as the figure it shows, to two decimals.
    const QString ascii = asciiFigure(text.trimmed());
    static const QRegularExpression kept(QStringLiteral(R"(^\d+\.?\d{0,2})"));
    const QRegularExpressionMatch match = kept.match(ascii);
    return match.hasMatch() ? match.captured().toDouble() : 0.0;
}

} // namespace

OrderDiscount::OrderDiscount(Order order, OrderLines *lines, OrderAmounts *amounts, QObject *parent)
    : QObject(parent), order_(std::move(order)), lines_(lines), amounts_(amounts)
{
}

QCoro::Task<> OrderDiscount::openDialog()
{
    if (!order_.requireRight(QStringLiteral("pos.discount.apply")))
        co_return;
    if (lines_->items().isEmpty()) {
        order_.toast(QStringLiteral("Please add an item"));
        co_return;
    }
    if (!amounts_->grandTotal().isPositive()) {
        order_.toast(trKey(QStringLiteral("cannot_apply_discount_zero_total")));
        co_return;
    }
    QVariantMap properties;
    properties.insert(QStringLiteral("discount"), QVariant::fromValue<QObject *>(this));
    properties.insert(QStringLiteral("hasDiscount"), amounts_->discount().isPositive());
    // The dialog applies or removes the discount itself through this part.
    auto dialog = Messenger::instance().openSheet(orderDiscountDialog, properties, true);
    co_await dialog;
}

bool OrderDiscount::applyEntry(bool percentage, const QString &value)
{
    if (!order_.requireRight(QStringLiteral("pos.discount.apply")))
        return false;
    const double entered = orderDiscountFieldValue(value);
    if (!(entered > 0)) {
        order_.toast(trKey(QStringLiteral("valid_amount_msg")));
        return false;
    }
    // A percentage becomes an amount once, from the subtotal of this moment, rounded to cents.
    const Money subtotal = amounts_->subtotal();
    const std::optional<PercentRate> rate = percentage ? std::optional(PercentRate::ofDouble(entered)) : std::nullopt;
    const Money amount = rate ? ExactAmount::of(subtotal).percent(*rate).rounded() : Money::ofDouble(entered);
    // More than the goods are worth would leave a bill whose figures do not add up.
    if (amount > subtotal) {
        order_.toast(trParams(QStringLiteral("discount_above_subtotal"),
                              {{QStringLiteral("amount"), formatCurrency(subtotal)}}));
        return false;
    }
    set({amount, rate});
    return true;
}

void OrderDiscount::set(BillDiscount discount)
{
    amounts_->setDiscount(discount);
    order_.retotal();
}

} // namespace orvek
