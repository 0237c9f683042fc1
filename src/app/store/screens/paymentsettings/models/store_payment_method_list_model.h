#pragma once

#include "core/record_list_model.h"
#include "store/models/store_payment_method_model.h"

#include <QHash>

namespace orvek {

// The store's payment methods as the settings screen lists them, each with the
// catalogue's label and its four flags (null when unset).
class StorePaymentMethodListModel : public orvek::RecordListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by StorePaymentSettingsController")
public:
    enum Role {
        MethodIdRole = Qt::UserRole + 1,
        LabelRole,
        EnabledForSaleRole,
        EnabledForRefundRole,
        AllowSplitRole,
        AllowDeclareRole
    };

    using RecordListModel::RecordListModel;

    void setMethods(QList<StorePaymentMethodModel> methods);
    // One method's row changed in place.
    void replaceMethod(int row, const StorePaymentMethodModel &method);
    void setLabels(QHash<QString, QString> labelsById);
    const QList<StorePaymentMethodModel> &methods() const { return methods_; }

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    static constexpr const char *kUnknownLabel = "Unknown";

protected:
    int recordCount() const override { return static_cast<int>(methods_.size()); }

private:
    QList<StorePaymentMethodModel> methods_;
    QHash<QString, QString> labels_;
};

} // namespace orvek
