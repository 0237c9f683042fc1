#include "people/models/role_list_model.h"

namespace orvek {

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
    default: return {};
    }
}

QHash<int, QByteArray> RoleListModel::roleNames() const
{
    return {{RoleIdRole, "roleId"},
            {NameRole, "name"},
            {DescriptionRole, "description"},
            {IsDefaultRole, "isDefault"},
            {StoreRoleRole, "storeRole"}};
}

} // namespace orvek
