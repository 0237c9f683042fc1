/*
 * Presents the store's roles to QML, one record per row. The reason a role is blocked is not
 * stored but computed by a callback at each read, so replacing the callback must be announced to
 * the views.
 */
#include "people/models/role_list_model.h"

namespace orvek {

void RoleListModel::setBlock(Block block)
{
    block_ = std::move(block);
    // Only BlockRole is named, so views need not read the other values again.
    if (!roles_.isEmpty())
        emit dataChanged(index(0), index(static_cast<int>(roles_.size()) - 1), {BlockRole});
}

QVariant RoleListModel::data(const QModelIndex &index, int role) const
{
    if (!isRecordRow(index))
        return {};
    const StoreRolesModel &storeRole = roles_.at(index.row());
    switch (role) {
    case RoleIdRole: return storeRole.idText();
    case NameRole: return storeRole.nameText();
    case DescriptionRole: return storeRole.description.value_or(QString());
    case IsDefaultRole: return storeRole.isDefaultRole();
    case StoreRoleRole: return QVariant::fromValue(storeRole);
    // Calling an empty std::function throws, so without a callback each role reads as unblocked.
    case BlockRole: return block_ ? block_(storeRole.idText()) : QString();
    default: return {};
    }
}

QHash<int, QByteArray> RoleListModel::roleNames() const
{
    return {{RoleIdRole, "roleId"},
            {NameRole, "name"},
            {DescriptionRole, "description"},
            {IsDefaultRole, "isDefault"},
            {StoreRoleRole, "storeRole"},
            {BlockRole, "block"}};
}

} // namespace orvek
