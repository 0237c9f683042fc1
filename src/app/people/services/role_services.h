#pragma once

#include "people/models/auth_permission_model.h"
#include "people/models/store_role_permissions_model.h"
#include "people/models/store_owners.h"
#include "people/models/store_roles_model.h"

#include <optional>
#include <qcoro/qcorotask.h>

namespace orvek {

class BackendClient;

// Reads of the permission catalogue, of a role's grants and of the store's roles.
// Saving and deleting roles join this class with the role editor.
class RoleServices
{
public:
    explicit RoleServices(BackendClient &client);

    // The whole catalogue, newest first, undated entries last; nothing on failure.
    QCoro::Task<std::optional<QList<AuthPermissionModel>>> fetchPermissions();
    // Every grant row of the role, allowed or not; nothing on failure.
    QCoro::Task<std::optional<QList<StoreRolePermissionsModel>>> fetchStoreRolePermissions(QString roleId);
    // The store's active owners and their roles; nothing on failure.
    QCoro::Task<std::optional<StoreOwners>> fetchStoreOwners();
    // The member's role now (empty when the member has none); nothing on failure.
    QCoro::Task<std::optional<QString>> fetchMemberRole(QString memberId);
    // What each of the store's roles grants, by code (allowed grants only); nothing on failure.
    QCoro::Task<std::optional<RoleCodes>> fetchRoleCodes();
    // The signed-in store's roles, newest first, undated last; nothing on failure.
    QCoro::Task<std::optional<QList<StoreRolesModel>>> fetchStoreRoles();
    // Saves the role (a new one when `id` is empty; "id" and "auth_role_id" are
    // sent only when not empty) for the signed-in store and makes `permissionIds` its
    // grants. The ticked grants are written first and only then the others
    // removed, so a failure half-way leaves the role with the old grants and the
    // new ones, never with none: an owner cannot lock the store out by a dropped
    // connection. False on any failure.
    QCoro::Task<bool> updateToStoreRole(QString authRoleId, QString code, QString description, QString id,
                                        QString name, QStringList permissionIds);
    // The role's grants, then the role itself (of the signed-in store). False on any failure.
    QCoro::Task<bool> deleteStoreRole(QString roleId);

    BackendClient &client() const;

private:
    BackendClient *client_;
};

} // namespace orvek
