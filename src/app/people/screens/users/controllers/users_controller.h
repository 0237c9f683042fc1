#pragma once

#include "core/loading_controller.h"
#include "people/controllers/staff_rank_source.h"
#include "people/services/role_services.h"
#include "people/screens/users/models/user_list_model.h"
#include "people/services/user_service.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace orvek {

class RolesController;

Q_MOC_INCLUDE("people/screens/roles/controllers/roles_controller.h")

// The store's members and roles. Roles, and what each grants, load before members
// so the role texts and what may be done to each member show with the first list.
class UsersController : public orvek::LoadingController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by UsersBinding")
    Q_PROPERTY(orvek::UserListModel *users READ users CONSTANT)
    Q_PROPERTY(orvek::RoleListModel *roles READ roles CONSTANT)
    // The Roles tab's own controller.
    Q_PROPERTY(orvek::RolesController *rolesController READ rolesController CONSTANT)
public:
    UsersController(UserService service, RoleServices roleServices, RolesController *rolesController = nullptr,
                    QObject *parent = nullptr);

    void onInit() override;

    UserListModel *users() { return &users_; }
    RoleListModel *roles() { return &roles_; }
    RolesController *rolesController() const;

    // A failed load keeps what was shown.
    QCoro::Task<> fetchUsers();
    QCoro::Task<> fetchRoles();
    QCoro::Task<> reload();
    QCoro::Task<bool> deleteUser(QString memberId);

    Q_INVOKABLE void refresh();
    // Asks "Delete user?" first; the dialog's answer waits for the backend.
    Q_INVOKABLE void confirmDelete(int row);
    // The editor, for a new member (row -1) or the member at `row`; a true result reloads.
    Q_INVOKABLE void openEditor(int row = -1);

private:
    QCoro::Task<> askAndDelete(UsersModel member);
    QCoro::Task<> editAndReload(QVariant member);

    UserService service_;
    RoleServices roleServices_;
    QPointer<RolesController> rolesController_;
    StaffRankSource rank_;
    UserListModel users_;
    RoleListModel roles_;
};

} // namespace orvek
