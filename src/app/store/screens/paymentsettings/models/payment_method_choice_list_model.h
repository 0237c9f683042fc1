/*
 * Keeps the addable catalogue methods as a list model for QML. A new list replaces the old one
 * whole through setChoices(), and views read it back by role; there is no way here to change a
 * single row.
 */
#pragma once

#include "core/record_list_model.h"
#include "store/screens/paymentsettings/models/payment_method_master_model.h"

namespace orvek {

// Catalogue methods a store can still add, as the add sheet offers them.
class PaymentMethodChoiceListModel : public orvek::RecordListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by StorePaymentSettingsController")
public:
    // Starting above Qt::UserRole keeps these values clear of Qt's built-in roles.
    enum Role { MethodIdRole = Qt::UserRole + 1, LabelRole };

    using RecordListModel::RecordListModel;

    void setChoices(QList<PaymentMethodMasterModel> choices) { resetRecords(choices_, std::move(choices)); }
    const QList<PaymentMethodMasterModel> &choices() const { return choices_; }

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

protected:
    int recordCount() const override { return static_cast<int>(choices_.size()); }

private:
    QList<PaymentMethodMasterModel> choices_;
};

} // namespace orvek
