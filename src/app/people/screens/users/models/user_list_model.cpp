/*
 * Presents members to a view, adding to each row its role text and the reasons that bar editing or
 * removal. These are worked out on each read from the members, roles and rank held here, so the
 * view must be told when one of them changes. setMembers() resets the rows for this, while
 * setRank() signals only the two block roles.
 */
#include "people/screens/users/models/user_list_model.h"

#include "people/screens/users/models/user_form.h"

namespace orvek {

// Both lists come by value, so passing members() back in with new roles works on a copy. The roles
// are stored first because views read the rows again on the reset.
void UserListModel::setMembers(QList<UsersModel> members, QList<StoreRolesModel> roles)
{
    // The role texts change with the members' reset.
    roles_ = std::move(roles);
    resetRecords(members_, std::move(members));
}

void UserListModel::setRank(StaffRank rank)
{
    rank_ = std::move(rank);
    // With three members this covers rows 0 to 2; with none the last row would be -1, which has no
    // valid index.
    if (!members_.isEmpty())
        emit dataChanged(index(0), index(static_cast<int>(members_.size()) - 1), {EditBlockRole, RemoveBlockRole});
}

// The row must exist, since at() does not recover from a bad one; data() checks it first.
QString UserListModel::editBlock(int row) const
{
    return rank_.whyNotManage(userform::rankedMember(members_.at(row), roles_));
}

QString UserListModel::removeBlock(int row) const
{
    return rank_.whyNotRemove(userform::rankedMember(members_.at(row), roles_));
}

QVariant UserListModel::data(const QModelIndex &index, int role) const
{
    if (!isRecordRow(index))
        return {};
    const UsersModel &member = members_.at(index.row());
    switch (role) {
    case MemberIdRole: return member.idText();
    case ShownNameRole: return member.shownName();
    // An absent name stays an invalid QVariant here, without the fallbacks of shownName().
    case DisplayNameRole: return member.displayName ? QVariant(*member.displayName) : QVariant();
    case RoleTextRole: return userform::roleText(member, roles_);
    case IsActiveRole: return member.active();
    case MemberRole: return QVariant::fromValue(member);
    case IsOwnerRole: return member.owner();
    case EditBlockRole: return editBlock(index.row());
    case RemoveBlockRole: return removeBlock(index.row());
    default: return {};
    }
}

QHash<int, QByteArray> UserListModel::roleNames() const
{
    return {{MemberIdRole, "memberId"}, {ShownNameRole, "shownName"}, {DisplayNameRole, "displayName"},
            {RoleTextRole, "roleText"}, {IsActiveRole, "isActive"},   {MemberRole, "member"},
            {IsOwnerRole, "isOwner"},   {EditBlockRole, "editBlock"}, {RemoveBlockRole, "removeBlock"}};
}

} // namespace orvek
