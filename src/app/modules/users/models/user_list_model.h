/*
 * Two list models that carry whole record lists from C++ controllers to QML views. Each is filled
 * through one setter and read back by row and role, with roleNames() giving the names QML
 * delegates use. QML cannot create either type, and its count property reads rowCount and is read
 * again upon countChanged.
 */
#pragma once

#include "modules/roles/models/store_roles_model.h"
#include "modules/users/models/users_model.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace orvek {

// The members a users list shows, with the role each holds by name.
class UserListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by UsersController")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    // Custom roles start above Qt::UserRole (256), below which Qt keeps its own. The values count
    // up, so MemberIdRole is 257 and MemberRole 262.
    enum Role { MemberIdRole = Qt::UserRole + 1, ShownNameRole, DisplayNameRole, RoleTextRole, IsActiveRole, MemberRole };

    using QAbstractListModel::QAbstractListModel;

    void setMembers(QList<UsersModel> members, QList<StoreRolesModel> roles);
    const QList<UsersModel> &members() const { return members_; }

    // The default parent is what lets the count property read this without an argument.
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QList<UsersModel> members_;
    // Arrives in the same setMembers call as members_.
    QList<StoreRolesModel> roles_;
};

// The roles a picker offers.
class RoleListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the controllers that list roles")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role { RoleIdRole = Qt::UserRole + 1, NameRole, DescriptionRole, IsDefaultRole };

    using QAbstractListModel::QAbstractListModel;

    void setRoles(QList<StoreRolesModel> roles);
    const QList<StoreRolesModel> &roles() const { return roles_; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QList<StoreRolesModel> roles_;
};

} // namespace orvek
