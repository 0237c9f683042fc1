/*
 * Reads a store's roles, permissions, owners and member roles from the backend, and saves or
 * deletes roles. Requests go through withAuthRetry with a lambda that builds its query afresh on
 * each call and captures the client as a pointer and its inputs by value, so nothing refers to the
 * coroutine's locals. The reads return nullopt after a reported failure, which keeps a failed read
 * apart from an empty result. The writes return a bool, and their failures first pass a check for
 * refusals that are shown to the member instead of reported.
 */
#include "people/services/role_services.h"

#include "core/messenger.h"
#include "core/exceptions/permission_refusal.h"
#include "core/exceptions/service_failure.h"
#include "core/session/session.h"
#include "core/token/auth_retry.h"
#include "platform/backend_client/backend_client.h"

#include <stdexcept>
#include <string_view>

namespace orvek {

namespace {

// A write the member's role does not allow is shown as the backend words it and
// only logged; any other failure is reported.
void reportRoleWriteFailure(const QString &operation, const QString &logPrefix, const std::exception_ptr &failure)
{
    // Thrown again so the handler can read the message. Permission refusals are tested first, then
    // the name clash; an exception not derived from std::exception falls through to the report
    // below, as does one that matches neither test.
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        if (showPermissionRefusal(error)) {
            qCWarning(lcServices).noquote() << logPrefix + failureText(failure);
            return;
        }
        // Names are one per store whatever their case: the owner is told, not left
        // on an editor that does not close.
        if (std::string_view(error.what()).find("store_roles_store_id_name_key") != std::string_view::npos) {
            qCWarning(lcServices).noquote() << logPrefix + failureText(failure);
            Messenger::instance().toast(QStringLiteral("A role with this name already exists."), Messenger::Error);
            return;
        }
    } catch (...) {
    }
    reportServiceFailure(operation, logPrefix + failureText(failure), failure);
}

} // namespace

// The client is borrowed, not owned, so it must outlive this object and the requests it starts.
RoleServices::RoleServices(BackendClient &client) : client_(&client) {}

BackendClient &RoleServices::client() const
{
    return *client_;
}

QCoro::Task<std::optional<QList<AuthPermissionModel>>> RoleServices::fetchPermissions()
{
    std::exception_ptr failure;
    try {
        BackendClient *backend = &client();
        auto read = withAuthRetry<Json>(QString::fromLatin1("fetchPermissions"), [backend] {
            QueryBuilder query = backend->from(QString::fromLatin1("auth_permissions"));
            query.select().order(QString::fromLatin1("created_at"), false, false);
            return query.execute();
        });
        const Json rows = co_await read;
        co_return modelList<AuthPermissionModel>(rows);
    } catch (...) {
        failure = std::current_exception();
    }
    reportServiceFailure(QString::fromLatin1("fetchPermissions"),
                         QString::fromLatin1("Error fetching permissions: ") + failureText(failure), failure);
    co_return std::nullopt;
}

QCoro::Task<std::optional<QList<StoreRolePermissionsModel>>> RoleServices::fetchStoreRolePermissions(QString roleId)
{
    std::exception_ptr failure;
    try {
        BackendClient *backend = &client();
        auto read = withAuthRetry<Json>(QString::fromLatin1("fetchStoreRolePermissions"), [backend, roleId] {
            QueryBuilder query = backend->from(QString::fromLatin1("store_role_permissions"));
            query.select().eq(QString::fromLatin1("store_role_id"), roleId);
            return query.execute();
        });
        const Json rows = co_await read;
        co_return modelList<StoreRolePermissionsModel>(rows);
    } catch (...) {
        failure = std::current_exception();
    }
    reportServiceFailure(QString::fromLatin1("fetchStoreRolePermissions"),
                         QString::fromLatin1("Error fetching store role permissions: ") + failureText(failure), failure);
    co_return std::nullopt;
}

QCoro::Task<std::optional<StoreOwners>> RoleServices::fetchStoreOwners()
{
    std::exception_ptr failure;
    try {
        BackendClient *backend = &client();
        auto read = withAuthRetry<Json>(QString::fromLatin1("fetchStoreOwners"), [backend] {
            QueryBuilder query = backend->from(QString::fromLatin1("store_members"));
            // Only the two columns used below are read, and both filters must hold, so an owner
            // who was deactivated is left out.
            query.select(QString::fromLatin1("id,role_id"))
                .eq(QString::fromLatin1("is_owner"), true)
                .eq(QString::fromLatin1("is_active"), true);
            return query.execute();
        });
        const Json rows = co_await read;
        StoreOwners owners;
        // Rows (m1, r1) and (m2, no role) give the member ids m1 and m2 but only the role id r1,
        // since an owner without a role adds nothing to roleIds.
        for (const Json &row : rows) {
            owners.memberIds.insert(jsonfield::text(row, "id").value_or(QString()));
            if (const auto role = jsonfield::text(row, "role_id"))
                owners.roleIds.insert(*role);
        }
        co_return owners;
    } catch (...) {
        failure = std::current_exception();
    }
    reportServiceFailure(QString::fromLatin1("fetchStoreOwners"),
                         QString::fromLatin1("Error fetching the store's owners: ") + failureText(failure), failure);
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> RoleServices::fetchMemberRole(QString memberId)
{
    std::exception_ptr failure;
    try {
        BackendClient *backend = &client();
        auto read = withAuthRetry<Json>(QString::fromLatin1("fetchMemberRole"), [backend, memberId] {
            QueryBuilder query = backend->from(QString::fromLatin1("store_members"));
            query.select(QString::fromLatin1("role_id")).eq(QString::fromLatin1("id"), memberId);
            return query.execute();
        });
        const Json rows = co_await read;
        // A member row without a role gives an empty string, while nullopt is kept for a failed
        // read or a missing member, so the caller can tell the two apart.
        if (rows.is_array() && !rows.empty())
            co_return jsonfield::text(rows.front(), "role_id").value_or(QString());
        // No row came back, which raises no exception by itself; one is made here so that the case
        // is reported like a failed request.
        failure = std::make_exception_ptr(std::runtime_error("the member is gone"));
    } catch (...) {
        failure = std::current_exception();
    }
    reportServiceFailure(QString::fromLatin1("fetchMemberRole"),
                         QString::fromLatin1("Error fetching the member's role: ") + failureText(failure), failure);
    co_return std::nullopt;
}

QCoro::Task<std::optional<RoleCodes>> RoleServices::fetchRoleCodes()
{
    std::exception_ptr failure;
    try {
        BackendClient *backend = &client();
        auto read = withAuthRetry<Json>(QString::fromLatin1("fetchRoleCodes"), [backend] {
            QueryBuilder query = backend->from(QString::fromLatin1("store_role_permissions"));
            // The embedded select brings each grant with its permission's code nested inside, so
            // one request covers the codes of several roles. Grants that are not allowed are
            // filtered out at the backend.
            query.select(QString::fromLatin1("store_role_id,auth_permissions(code)"))
                .eq(QString::fromLatin1("allowed"), true);
            return query.execute();
        });
        const Json rows = co_await read;
        RoleCodes codes;
        for (const Json &row : rows) {
            // A row {store_role_id: r1, auth_permissions: {code: c1}} adds c1 under r1. A nested
            // value that is absent, null or without a code is skipped, so a role with no readable
            // code has no entry in the map.
            const auto permission = row.find("auth_permissions");
            const auto code = permission != row.end() && permission->is_object() ? jsonfield::text(*permission, "code")
                                                                                  : std::nullopt;
            if (code)
                codes[jsonfield::text(row, "store_role_id").value_or(QString())].insert(*code);
        }
        co_return codes;
    } catch (...) {
        failure = std::current_exception();
    }
    reportServiceFailure(QString::fromLatin1("fetchRoleCodes"),
                         QString::fromLatin1("Error fetching the roles' permissions: ") + failureText(failure), failure);
    co_return std::nullopt;
}

QCoro::Task<std::optional<QList<StoreRolesModel>>> RoleServices::fetchStoreRoles()
{
    std::exception_ptr failure;
    try {
        // Read once before the request, so a repeated attempt stays with the same store even if
        // the session changes meanwhile.
        const QString storeId = sessionStoreId(client()).value_or(QString());
        BackendClient *backend = &client();
        auto read = withAuthRetry<Json>(QString::fromLatin1("fetchStoreRoles"), [backend, storeId] {
            QueryBuilder query = backend->from(QString::fromLatin1("store_roles"));
            query.select()
                .eq(QString::fromLatin1("store_id"), storeId)
                .order(QString::fromLatin1("created_at"), false, false);
            return query.execute();
        });
        const Json rows = co_await read;
        co_return modelList<StoreRolesModel>(rows);
    } catch (...) {
        failure = std::current_exception();
    }
    reportServiceFailure(QString::fromLatin1("fetchStoreRoles"),
                         QString::fromLatin1("Error fetching store roles: ") + failureText(failure), failure);
    co_return std::nullopt;
}

// Saves a role and makes its permissions match permissionIds in three steps: save the role row,
// add the wanted grants, delete the others. The later steps need the role's id, so they wait for
// the first. With grants p1 and p2 stored and p2 and p3 wanted, p2 and p3 are written and then p1
// is removed.
QCoro::Task<bool> RoleServices::updateToStoreRole(QString authRoleId, QString code, QString description, QString id,
                                                  QString name, QStringList permissionIds)
{
    std::exception_ptr failure;
    try {
        const QString storeId = sessionStoreId(client()).value_or(QString());
        Json row = Json::object();
        // An empty id marks a new role: the key is left out, so the upsert inserts a row and the
        // id is left to the database. With the id of a stored role, that row is updated.
        if (!id.isEmpty())
            row["id"] = id.toStdString();
        row["store_id"] = storeId.toStdString();
        // An empty authRoleId leaves its key out too, so no empty text is sent for it.
        if (!authRoleId.isEmpty())
            row["auth_role_id"] = authRoleId.toStdString();
        row["code"] = code.toStdString();
        row["name"] = name.toStdString();
        row["description"] = description.toStdString();
        const QString operation = QString::fromLatin1("updateToStoreRole");
        BackendClient *backend = &client();
        auto savedRole = withAuthRetry<Json>(operation, [backend, row] {
            QueryBuilder saveRole = backend->from(QString::fromLatin1("store_roles"));
            // The upsert returns the saved row as a single object, which is where a new role's id
            // comes from.
            saveRole.upsert(row).select().single();
            return saveRole.execute();
        });
        const Json saved = co_await savedRole;
        const QString roleId = StoreRolesModel::fromJson(saved).idText();

        // With no permissions wanted there is nothing to add, and the step below clears the role's
        // grants.
        if (!permissionIds.isEmpty()) {
            Json grants = Json::array();
            for (const QString &permissionId : permissionIds)
                grants.push_back({{"store_role_id", roleId.toStdString()},
                                  {"permission_id", permissionId.toStdString()},
                                  {"allowed", true}});
            auto granted = withAuthRetry<Json>(operation, [backend, grants] {
                QueryBuilder grant = backend->from(QString::fromLatin1("store_role_permissions"));
                grant.upsert(grants);
                return grant.execute();
            });
            co_await granted;
        }
        // Runs after the grants are in, so a permission that stays is not missing between the two
        // requests.
        auto revoked = withAuthRetry<Json>(operation, [backend, roleId, permissionIds] {
            QueryBuilder revoke = backend->from(QString::fromLatin1("store_role_permissions"));
            revoke.delete_().eq(QString::fromLatin1("store_role_id"), roleId);
            // For p2 and p3 this deletes the role's rows whose permission_id is not in (p2, p3).
            // An empty list adds no second filter, so all rows of the role go.
            if (!permissionIds.isEmpty()) {
                std::vector<FilterValue> kept;
                for (const QString &permissionId : permissionIds)
                    kept.emplace_back(permissionId);
                revoke.filter(Filter::negate(Filter::in(QString::fromLatin1("permission_id"), kept)));
            }
            return revoke.execute();
        });
        co_await revoked;
        // True only after the last request went through; an exception in an earlier one skips the
        // rest.
        co_return true;
    } catch (...) {
        failure = std::current_exception();
    }
    reportRoleWriteFailure(QString::fromLatin1("updateToStoreRole"), QString::fromLatin1("Error updating role: "), failure);
    co_return false;
}

QCoro::Task<bool> RoleServices::deleteStoreRole(QString roleId)
{
    std::exception_ptr failure;
    try {
        const QString storeId = sessionStoreId(client()).value_or(QString());
        const QString operation = QString::fromLatin1("deleteStoreRole");
        BackendClient *backend = &client();
        // Grants name the role by id, so they go first; deleting the role before them could leave
        // rows that point at nothing, or be refused by a foreign key.
        auto grantsGone = withAuthRetry<Json>(operation, [backend, roleId] {
            QueryBuilder grants = backend->from(QString::fromLatin1("store_role_permissions"));
            grants.delete_().eq(QString::fromLatin1("store_role_id"), roleId);
            return grants.execute();
        });
        co_await grantsGone;
        auto roleGone = withAuthRetry<Json>(operation, [backend, roleId, storeId] {
            QueryBuilder role = backend->from(QString::fromLatin1("store_roles"));
            // Both the id and the session's store must match, so a role row of another store is
            // left alone.
            role.delete_().eq(QString::fromLatin1("id"), roleId).eq(QString::fromLatin1("store_id"), storeId);
            return role.execute();
        });
        co_await roleGone;
        co_return true;
    } catch (...) {
        failure = std::current_exception();
    }
    reportRoleWriteFailure(QString::fromLatin1("deleteStoreRole"), QString::fromLatin1("Error deleting role: "), failure);
    co_return false;
}

} // namespace orvek
