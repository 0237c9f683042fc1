/*
 * Serves the filtered permissions to QML. The texts come from the rows held in shown_, but ticks
 * and blocks are asked of the selection at each read, so a changed tick needs only a signal and no
 * reset.
 */
#include "people/models/permission_choice_list_model.h"

namespace orvek {

void PermissionChoiceListModel::refreshTicks()
{
    // Without rows the last index would be -1, which is no valid range; with 12 rows it runs from
    // 0 to 11.
    if (!shown_.isEmpty())
        emit dataChanged(index(0), index(static_cast<int>(shown_.size()) - 1), {TickedRole, BlockRole});
}

QVariant PermissionChoiceListModel::data(const QModelIndex &index, int role) const
{
    if (!isRecordRow(index))
        return {};
    const AuthPermissionModel &entry = shown_.at(index.row());
    switch (role) {
    case PermissionIdRole: return entry.id.value_or(QString());
    case NameRole: return entry.name.value_or(QStringLiteral("No name"));
    case DescriptionRole: return entry.description.value_or(QString());
    case TickedRole: return selection_.isSelected(entry.id.value_or(QString()));
    case BlockRole: return selection_.blockOf(entry.id.value_or(QString()));
    default: return {};
    }
}

QHash<int, QByteArray> PermissionChoiceListModel::roleNames() const
{
    return {{PermissionIdRole, "permissionId"}, {NameRole, "name"}, {DescriptionRole, "description"}, {TickedRole, "ticked"}, {BlockRole, "block"}};
}

} // namespace orvek
