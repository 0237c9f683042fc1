/*
 * Declares a list model that holds a copy of the taxes and exposes them to QML by role. New taxes
 * replace the old list as a whole through the base class.
 */
#pragma once

#include "core/record_list_model.h"
#include "store/models/taxsettings_model.h"

namespace orvek {

// The taxes a list screen shows, one row each.
class TaxListModel : public orvek::RecordListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by TaxsettingsController")
public:
    // Custom roles start above `Qt::UserRole`, clear of Qt's own.
    enum Role { TaxIdRole = Qt::UserRole + 1, NameRole, RateTextRole, TaxRole };

    using RecordListModel::RecordListModel;

    void setTaxes(QList<TaxsettingsModel> taxes) { resetRecords(taxes_, std::move(taxes)); }
    const QList<TaxsettingsModel> &taxes() const { return taxes_; }

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

protected:
    // Must follow `taxes_`, as it gives the base class the number of rows.
    int recordCount() const override { return static_cast<int>(taxes_.size()); }

private:
    QList<TaxsettingsModel> taxes_;
};

} // namespace orvek
