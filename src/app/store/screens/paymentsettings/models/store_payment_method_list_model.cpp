/*
 * Joins two inputs that are set separately: the store's methods, which make the rows, and the
 * catalogue's labels, keyed by method id. The label is looked up when a view asks for it, so the
 * two may arrive in either order.
 */
#include "store/screens/paymentsettings/models/store_payment_method_list_model.h"

namespace orvek {

namespace {

// An unset flag gives an invalid QVariant and not false, so a view can tell "not set" from "off".
QVariant paymentFlagValue(const std::optional<bool> &flag)
{
    return flag ? QVariant(*flag) : QVariant();
}

} // namespace

void StorePaymentMethodListModel::setMethods(QList<StorePaymentMethodModel> methods)
{
    resetRecords(methods_, std::move(methods));
}

void StorePaymentMethodListModel::replaceMethod(int row, const StorePaymentMethodModel &method)
{
    // With three methods, row 3 or -1 changes nothing and sends no signal.
    if (row < 0 || row >= methods_.size())
        return;
    methods_[row] = method;
    // Naming no roles tells views that the whole row may have changed.
    emit dataChanged(index(row), index(row));
}

void StorePaymentMethodListModel::setLabels(QHash<QString, QString> labelsById)
{
    labels_ = std::move(labelsById);
    // An empty list has no first or last row to announce. With four methods the range is rows 0 to
    // 3.
    if (!methods_.isEmpty())
        emit dataChanged(index(0), index(static_cast<int>(methods_.size()) - 1), {LabelRole});
}

QVariant StorePaymentMethodListModel::data(const QModelIndex &index, int role) const
{
    if (!isRecordRow(index))
        return {};
    const StorePaymentMethodModel &method = methods_.at(index.row());
    switch (role) {
    case MethodIdRole: return method.methodIdText();
    case LabelRole: return labels_.value(method.methodIdText(), QString::fromLatin1(kUnknownLabel));
    case EnabledForSaleRole: return paymentFlagValue(method.enabledForSale);
    case EnabledForRefundRole: return paymentFlagValue(method.enabledForRefund);
    case AllowSplitRole: return paymentFlagValue(method.allowSplit);
    case AllowDeclareRole: return paymentFlagValue(method.allowDeclare);
    default: return {};
    }
}

QHash<int, QByteArray> StorePaymentMethodListModel::roleNames() const
{
    return {{MethodIdRole, "methodId"},           {LabelRole, "label"},
            {EnabledForSaleRole, "enabledForSale"}, {EnabledForRefundRole, "enabledForRefund"},
            {AllowSplitRole, "allowSplit"},         {AllowDeclareRole, "allowDeclare"}};
}

} // namespace orvek
