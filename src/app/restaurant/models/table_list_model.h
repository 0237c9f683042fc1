#pragma once

#include "core/record_list_model.h"
#include "restaurant/models/tables_model.h"

#include <QtQml/qqmlregistration.h>

namespace orvek {

// The tables of the last load, in the backend's order (by label). Each load
// replaces the whole list in one reset.
class TableListModel : public orvek::RecordListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by RestaurantDataController")
public:
    enum Role {
        TableIdRole = Qt::UserRole + 1,
        ShownNameRole,
        SeatsRole,
        StatusRole, // lower-cased; empty when the table has none
        LockedByRole,
        LockedOnRole,
        PlanXRole,  // plan units, 60 when missing
        PlanYRole,
        RotationRole,
        TileWidthRole,
        TileHeightRole,
        TableRole
    };

    using RecordListModel::RecordListModel;

    void setTables(QList<TablesModel> tables);
    const QList<TablesModel> &tables() const { return tables_; }
    // The table with that id, or nothing.
    std::optional<TablesModel> find(const QString &tableId) const;
    // Replaces the row of the same id (a status just written), when it is there.
    void updateTable(const TablesModel &table);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    int recordCount() const override { return static_cast<int>(tables_.size()); }

    QList<TablesModel> tables_;
};

} // namespace orvek
