/*
 * Supplies two flat lists to views: store members, each with its role text, and the roles
 * themselves. Both replace their data in a model reset and announce a new count afterwards, when
 * the size has changed. The member list keeps its own copy of the roles because a member's role
 * text is worked out from them whenever a view asks.
 */
#include "modules/users/models/user_list_model.h"

#include "modules/users/models/user_form.h"

namespace orvek {

void UserListModel::setMembers(QList<UsersModel> members, QList<StoreRolesModel> roles)
{
    // Compared before the move, which empties the argument. Going from 4 members to 4 others
    // resets the rows but emits no countChanged.
    const bool countChanges = members.size() != members_.size();
    beginResetModel();
    // Members and roles change within the same reset, so a view cannot pair new members with old
    // roles.
    members_ = std::move(members);
    roles_ = std::move(roles);
    endResetModel();
    if (countChanges)
        emit countChanged();
}

int UserListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(members_.size());
}

QVariant UserListModel::data(const QModelIndex &index, int role) const
{
    // Rejects an index that is invalid, out of range, from another model or below a parent, so the
    // at() that follows stays within the list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const UsersModel &member = members_.at(index.row());
    switch (role) {
    case MemberIdRole: return member.idText();
    case ShownNameRole: return member.shownName();
    // An absent display name gives an invalid QVariant, which QML sees as undefined, so a view can
    // tell it from an empty one.
    case DisplayNameRole: return member.displayName ? QVariant(*member.displayName) : QVariant();
    // Computed on request and not stored, so a changed role name appears after setMembers is
    // called with the new roles.
    case RoleTextRole: return userform::roleText(member, roles_);
    case IsActiveRole: return member.active();
    // Hands out the whole record as a copy; changing it does not alter this list.
    case MemberRole: return QVariant::fromValue(member);
    default: return {};
    }
}

QHash<int, QByteArray> UserListModel::roleNames() const
{
    return {{MemberIdRole, "memberId"}, {ShownNameRole, "shownName"}, {DisplayNameRole, "displayName"},
            {RoleTextRole, "roleText"}, {IsActiveRole, "isActive"},   {MemberRole, "member"}};
}

void RoleListModel::setRoles(QList<StoreRolesModel> roles)
{
    // Taken while the old list is still in place; the signal waits until the reset is over, so
    // listeners read the new count.
    const bool countChanges = roles.size() != roles_.size();
    beginResetModel();
    roles_ = std::move(roles);
    endResetModel();
    if (countChanges)
        emit countChanged();
}

int RoleListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(roles_.size());
}

QVariant RoleListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const StoreRolesModel &storeRole = roles_.at(index.row());
    switch (role) {
    case RoleIdRole: return storeRole.idText();
    case NameRole: return storeRole.nameText();
    // Unlike a member's display name, a missing description becomes an empty text, so a view can
    // bind it directly.
    case DescriptionRole: return storeRole.description.value_or(QString());
    case IsDefaultRole: return storeRole.isDefaultRole();
    default: return {};
    }
}

QHash<int, QByteArray> RoleListModel::roleNames() const
{
    // These names are what QML delegates bind to, so renaming one here breaks the delegates that
    // use it.
    return {{RoleIdRole, "roleId"}, {NameRole, "name"}, {DescriptionRole, "description"}, {IsDefaultRole, "isDefault"}};
}

} // namespace orvek
