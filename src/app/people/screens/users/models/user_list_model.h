#pragma once

#include "core/record_list_model.h"
#include "people/models/role_list_model.h"
#include "people/screens/users/models/users_model.h"

namespace orvek {

// The members a users list shows, with the role each holds by name.
class UserListModel : public orvek::RecordListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by UsersController")
public:
    enum Role { MemberIdRole = Qt::UserRole + 1, ShownNameRole, DisplayNameRole, RoleTextRole, IsActiveRole, MemberRole };

    using RecordListModel::RecordListModel;

    void setMembers(QList<UsersModel> members, QList<StoreRolesModel> roles);
    const QList<UsersModel> &members() const { return members_; }

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

protected:
    int recordCount() const override { return static_cast<int>(members_.size()); }

private:
    QList<UsersModel> members_;
    QList<StoreRolesModel> roles_;
};

} // namespace orvek
