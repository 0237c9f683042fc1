/*
 * Holds the rows behind the cash drawers screen: setDrawers hands in a list of CashDrawerModel,
 * and the row count is read straight from it.
 */
#pragma once

#include "core/record_list_model.h"
#include "cash/models/cash_drawer_model.h"

#include <QtQml/qqmlregistration.h>

namespace orvek {

// The drawers on the cash drawers screen.
class CashDrawerListModel : public orvek::RecordListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of CashDrawersController")
public:
    // Counted from past Qt::UserRole, since Qt keeps the lower numbers for its own roles.
    enum Role { IdRole = Qt::UserRole + 1, NameRole, IsActiveRole };

    using RecordListModel::RecordListModel;

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setDrawers(QList<CashDrawerModel> drawers);
    const QList<CashDrawerModel> &drawers() const { return drawers_; }

private:
    int recordCount() const override { return static_cast<int>(drawers_.size()); }

    QList<CashDrawerModel> drawers_;
};

} // namespace orvek
