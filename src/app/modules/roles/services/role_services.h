#pragma once

#include "modules/roles/models/auth_permission_model.h"
#include "modules/roles/models/store_role_permissions_model.h"
#include "modules/roles/models/store_roles_model.h"

#include <optional>
#include <qcoro/qcorotask.h>

namespace orvek {

class BackendClient;

// Reads of the permission catalogue, of a role's grants and of the store's roles.
// Saving and deleting roles join this class with the role editor.
class RoleServices
{
public:
    explicit RoleServices(BackendClient *client = nullptr);

    // The whole catalogue, newest first, undated entries last; nothing on failure.
    QCoro::Task<std::optional<QList<AuthPermissionModel>>> fetchPermissions();
    // Every grant row of the role, allowed or not; nothing on failure.
    QCoro::Task<std::optional<QList<StoreRolePermissionsModel>>> fetchStoreRolePermissions(QString roleId);
    // The stored store's roles, newest first, undated last; nothing on failure.
    QCoro::Task<std::optional<QList<StoreRolesModel>>> fetchStoreRoles();

private:
    BackendClient &client() const;

    BackendClient *client_;
};

} // namespace orvek
