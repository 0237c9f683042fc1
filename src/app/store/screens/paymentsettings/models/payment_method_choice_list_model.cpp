/*
 * Serves the catalogue choices to QML, one method id and one display label per row. The strings in
 * roleNames() are the property names that delegates bind to, so renaming one breaks the QML that
 * uses it.
 */
#include "store/screens/paymentsettings/models/payment_method_choice_list_model.h"

#include "store/models/payment_method_name.h"
#include "store/screens/paymentsettings/models/store_payment_method_list_model.h"

namespace orvek {

QVariant PaymentMethodChoiceListModel::data(const QModelIndex &index, int role) const
{
    if (!isRecordRow(index))
        return {};
    const PaymentMethodMasterModel &choice = choices_.at(index.row());
    switch (role) {
    case MethodIdRole: return choice.id.value_or(QString());
    case LabelRole:
        // A missing label falls back to the same text the store's own method list uses, so both
        // lists agree.
        return shownPaymentMethodName(choice.code.value_or(QString()),
                                      choice.label.value_or(QString::fromLatin1(StorePaymentMethodListModel::kUnknownLabel)));
    default: return {};
    }
}

QHash<int, QByteArray> PaymentMethodChoiceListModel::roleNames() const
{
    return {{MethodIdRole, "methodId"}, {LabelRole, "label"}};
}

} // namespace orvek
