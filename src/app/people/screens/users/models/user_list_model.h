#pragma once

#include "core/record_list_model.h"
#include "people/models/role_list_model.h"
#include "people/permissions/staff_rank.h"
#include "people/screens/users/models/users_model.h"

namespace orvek {

// The members a users list shows, with the role each holds by name and, for each,
// why the signed-in member may not change or remove them ("" when they may).
class UserListModel : public orvek::RecordListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by UsersController")
public:
    enum Role {
        MemberIdRole = Qt::UserRole + 1,
        ShownNameRole,
        DisplayNameRole,
        RoleTextRole,
        IsActiveRole,
        MemberRole,
        IsOwnerRole,
        EditBlockRole,
        RemoveBlockRole
    };

    using RecordListModel::RecordListModel;

    void setMembers(QList<UsersModel> members, QList<StoreRolesModel> roles);
    void setRank(StaffRank rank);
    const QList<UsersModel> &members() const { return members_; }
    QString editBlock(int row) const;
    QString removeBlock(int row) const;

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

protected:
    int recordCount() const override { return static_cast<int>(members_.size()); }

private:
    QList<UsersModel> members_;
    QList<StoreRolesModel> roles_;
    StaffRank rank_ = StaffRank::nobody();
};

} // namespace orvek
