/*
 * Changes the order's place, edit flags and bill numbers one property at a time, each with its own
 * signal, so a listener to an early signal can still read the old values of the later ones.
 * Whether this is a table order is worked out in setPlace alone.
 */
#include "sales/screens/billing/controllers/order_context.h"

namespace orvek {

void OrderContext::setPlace(BillingMode mode, const QVariant &table, std::optional<QString> floor)
{
    const bool wasRestaurant = isRestaurantMode();
    assignProperty(this, billingMode_, mode, &OrderContext::billingModeChanged);
    if (isRestaurantMode() != wasRestaurant)
        emit isRestaurantModeChanged();
    setSelectedTable(table);
    const QString floorBefore = floorName();
    floorName_ = std::move(floor);
    if (floorName() != floorBefore)
        emit floorNameChanged();
    // Derived last, when mode and table are both in place: a table passed with the standard mode
    // is kept but makes no table order. setSelectedTable on its own does not recompute this.
    const bool tableOrder = mode == BillingMode::restaurant && selectedTable_.isValid();
    assignProperty(this, isTableOrder_, tableOrder, &OrderContext::isTableOrderChanged);
}

void OrderContext::setEditModes(bool isEdit, bool isRefund, bool isRefundEdit)
{
    assignProperty(this, isEdit_, isEdit, &OrderContext::isEditChanged);
    assignProperty(this, isRefund_, isRefund, &OrderContext::isRefundChanged);
    assignProperty(this, isRefundEdit_, isRefundEdit, &OrderContext::isRefundEditChanged);
}

void OrderContext::setBill(const QString &billId, const QString &refundOfBillId, const QString &invoiceNumber)
{
    assignProperty(this, billId_, billId, &OrderContext::billIdChanged);
    assignProperty(this, refundOfBillId_, refundOfBillId, &OrderContext::refundOfBillIdChanged);
    setInvoiceNumber(invoiceNumber);
}

OrderContext::BillingMode OrderContext::billingModeOf(const QVariant &value)
{
    using Mode = BillingMode;
    if (value.metaType() == QMetaType::fromType<Mode>())
        return value.value<Mode>();
    // Text is settled here and never reaches the number test, though a QString converts to int:
    // "Restaurant" gives restaurant, while the text "1" gives standard.
    if (value.typeId() == QMetaType::QString)
        return value.toString().compare(QStringLiteral("restaurant"), Qt::CaseInsensitive) == 0 ? Mode::restaurant
                                                                                                : Mode::standard;
    if (value.isValid() && !value.isNull() && value.canConvert<int>())
        return value.toInt() == static_cast<int>(Mode::restaurant) ? Mode::restaurant : Mode::standard;
    return Mode::standard;
}

} // namespace orvek
