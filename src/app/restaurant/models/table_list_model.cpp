/*
 * Serves the table records to views by role and lets a single row be looked up or replaced by
 * table id. A full load resets the model, while a single replacement keeps the rows and only
 * reports one of them as changed. Position and tile size are worked out on each read by the shared
 * plan helpers, so they follow the record without being stored.
 */
#include "restaurant/models/table_list_model.h"

#include "restaurant/models/table_size_class.h"

namespace orvek {

void TableListModel::setTables(QList<TablesModel> tables)
{
    resetRecords(tables_, std::move(tables));
}

std::optional<TablesModel> TableListModel::find(const QString &tableId) const
{
    // A table without an id never matches, and the caller gets a copy, which later loads do not
    // alter.
    for (const auto &table : tables_)
        if (table.id && *table.id == tableId)
            return table;
    return std::nullopt;
}

void TableListModel::updateTable(const TablesModel &table)
{
    for (qsizetype row = 0; row < tables_.size(); ++row) {
        if (tables_[row].id && table.id && *tables_[row].id == *table.id) {
            tables_[row] = table;
            const QModelIndex at = index(static_cast<int>(row));
            // No roles are named, which tells views that any of them may have changed.
            emit dataChanged(at, at);
            return;
        }
    }
}

QVariant TableListModel::data(const QModelIndex &index, int role) const
{
    if (!isRecordRow(index))
        return {};
    const TablesModel &table = tables_.at(index.row());
    switch (role) {
    case TableIdRole: return table.idText();
    case ShownNameRole: return table.shownName();
    // A missing seat count reads as 0 here, while the tile roles below size the same table as one
    // for 2 seats.
    case SeatsRole: return table.seats();
    case StatusRole: return table.statusText().toLower();
    case LockedByRole: return table.lockOwner();
    case LockedOnRole: return table.lockDevice();
    case PlanXRole: return tablePlanPosition(table).x();
    case PlanYRole: return tablePlanPosition(table).y();
    case RotationRole: return static_cast<double>(table.rotation.value_or(0));
    case TileWidthRole: return tableTileSize(table.seatCount).width();
    case TileHeightRole: return tableTileSize(table.seatCount).height();
    case TableRole: return QVariant::fromValue(table);
    default: return {};
    }
}

QHash<int, QByteArray> TableListModel::roleNames() const
{
    // RotationRole goes by "angle" here, so delegates must ask for that name.
    return {{TableIdRole, "tableId"},   {ShownNameRole, "shownName"}, {SeatsRole, "seats"},
            {StatusRole, "status"},     {LockedByRole, "lockedBy"},   {LockedOnRole, "lockedOn"},   {PlanXRole, "planX"},
            {PlanYRole, "planY"},       {RotationRole, "angle"},   {TileWidthRole, "tileWidth"},
            {TileHeightRole, "tileHeight"}, {TableRole, "table"}};
}

} // namespace orvek
