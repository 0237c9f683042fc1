/*
 * Shows a list of cash drawers to QML, one row per drawer, with the values a drawer lacks replaced
 * by an empty text or false.
 */
#include "cash/models/cash_drawer_list_model.h"

namespace orvek {

QVariant CashDrawerListModel::data(const QModelIndex &index, int role) const
{
    if (!isRecordRow(index))
        return {};
    const CashDrawerModel &drawer = drawers_.at(index.row());
    switch (role) {
    case IdRole: return drawer.id.value_or(QString());
    case NameRole: return drawer.name.value_or(QString());
    case IsActiveRole: return drawer.isActive.value_or(false);
    default: return {};
    }
}

QHash<int, QByteArray> CashDrawerListModel::roleNames() const
{
    // QML delegates bind to these names, so renaming one breaks them.
    return {{IdRole, "drawerId"}, {NameRole, "name"}, {IsActiveRole, "isActive"}};
}

void CashDrawerListModel::setDrawers(QList<CashDrawerModel> drawers)
{
    // Replaces the whole list; the by-value parameter is moved on.
    resetRecords(drawers_, std::move(drawers));
}

} // namespace orvek
