/*
 * Serves the floor records to views by role, one row per floor. Loading swaps the whole list
 * through the base class's reset, and each read takes the record at the row and derives the asked
 * value from it, so nothing is cached per role.
 */
#include "restaurant/models/floor_list_model.h"

#include "core/translations/app_translations.h"
#include "core/utils/date_time_utils.h"

namespace orvek {

void FloorListModel::setFloors(QList<FloorsModel> floors)
{
    resetRecords(floors_, std::move(floors));
}

QVariant FloorListModel::data(const QModelIndex &index, int role) const
{
    if (!isRecordRow(index))
        return {};
    const FloorsModel &floor = floors_.at(index.row());
    switch (role) {
    // NameRole gives the raw name, which may be empty; ShownNameRole below replaces a missing or
    // empty one, so row 2 without a name is shown with number 3.
    case FloorIdRole: return floor.idText();
    case NameRole: return floor.nameText();
    // A floor without a name goes by its place in the list, counted from 1.
    case ShownNameRole:
        return floor.name && !floor.name->isEmpty() ? *floor.name
                                                     : trParams(QStringLiteral("floor_number"),
                                                                {{QStringLiteral("number"), shownFigure(QString::number(index.row() + 1))}});
    case PlanImageUrlRole: return floor.planImageAddress();
    case FloorRole: return QVariant::fromValue(floor);
    default: return {};
    }
}

QHash<int, QByteArray> FloorListModel::roleNames() const
{
    return {{FloorIdRole, "floorId"}, {NameRole, "name"}, {ShownNameRole, "shownName"},
            {PlanImageUrlRole, "planImageUrl"}, {FloorRole, "floor"}};
}

} // namespace orvek
