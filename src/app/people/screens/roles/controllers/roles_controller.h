#pragma once

#include "core/loading_controller.h"
#include "people/controllers/staff_rank_source.h"
#include "people/models/role_list_model.h"
#include "people/services/role_services.h"

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace orvek {

// The store's roles: listed newest first, opened in the editor, deleted after asking;
// a role the signed-in member may not change is listed with the reason.
class RolesController : public orvek::LoadingController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by RolesBinding or the users screen")
    Q_PROPERTY(orvek::RoleListModel *roles READ roles CONSTANT)
public:
    explicit RolesController(RoleServices service, QObject *parent = nullptr);

    void onInit() override;

    RoleListModel *roles() { return &roles_; }

    // A failed load keeps what was shown.
    QCoro::Task<> fetchRoles();
    QCoro::Task<> deleteRole(QString roleId);

    Q_INVOKABLE void refresh();
    // Asks first, naming the role; a role without an id is never sent.
    Q_INVOKABLE void confirmDelete(int row);
    // The editor for a new role (row -1) or the role at `row`; a true result reloads.
    Q_INVOKABLE void openEditor(int row = -1);

private:
    QCoro::Task<> askAndDelete(StoreRolesModel role);
    QCoro::Task<> editAndReload(QVariant role);

    RoleServices service_;
    StaffRankSource rank_;
    RoleListModel roles_;
};

} // namespace orvek
