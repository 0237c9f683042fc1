/*
 * Reads permissions, a role's grants and the store's roles, turning each answer into a list of
 * models. The three methods share one pattern: build the query, await it and convert the rows
 * inside a try block, then on an exception report it and return nothing. An empty list therefore
 * means the read worked and found no rows, while nothing means it failed.
 */
#include "modules/roles/services/role_services.h"

#include "helpers/exceptions/service_failure.h"
#include "helpers/storages/secure_storage.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

RoleServices::RoleServices(BackendClient *client) : client_(client) {}

BackendClient &RoleServices::client() const
{
    // Looked up at each call, so a service built without a client asks for the shared instance
    // when a read starts, not when it is constructed.
    return client_ ? *client_ : BackendClient::instance();
}

QCoro::Task<std::optional<QList<AuthPermissionModel>>> RoleServices::fetchPermissions()
{
    // Holds the exception beyond its handler, so that the reporting and the empty return below run
    // after the catch block has ended.
    std::exception_ptr failure;
    try {
        // Named, not temporary: the query must outlive the suspension.
        QueryBuilder query = client().from(QString::fromLatin1("auth_permissions"));
        query.select().order(QString::fromLatin1("created_at"), false, false);
        const Json rows = co_await query.execute();
        // Conversion sits inside the try as well, so a row that raises while being converted fails
        // the whole read.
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
        QueryBuilder query = client().from(QString::fromLatin1("store_role_permissions"));
        // The one filter is the role; the allowed flag is not tested, so refused grants come back
        // too and callers must look at it.
        query.select().eq(QString::fromLatin1("store_role_id"), roleId);
        const Json rows = co_await query.execute();
        co_return modelList<StoreRolePermissionsModel>(rows);
    } catch (...) {
        failure = std::current_exception();
    }
    reportServiceFailure(QString::fromLatin1("fetchStoreRolePermissions"),
                         QString::fromLatin1("Error fetching store role permissions: ") + failureText(failure), failure);
    co_return std::nullopt;
}

QCoro::Task<std::optional<QList<StoreRolesModel>>> RoleServices::fetchStoreRoles()
{
    std::exception_ptr failure;
    try {
        auto storedId = SecureStorage::getStoreId();
        // The storage read is awaited inside the try, so its exceptions are reported like those of
        // the query. With no id stored, the filter is given an empty text.
        const QString storeId = (co_await storedId).value_or(QString());
        QueryBuilder query = client().from(QString::fromLatin1("store_roles"));
        query.select().eq(QString::fromLatin1("store_id"), storeId).order(QString::fromLatin1("created_at"), false, false);
        const Json rows = co_await query.execute();
        co_return modelList<StoreRolesModel>(rows);
    } catch (...) {
        failure = std::current_exception();
    }
    reportServiceFailure(QString::fromLatin1("fetchStoreRoles"),
                         QString::fromLatin1("Error fetching store roles: ") + failureText(failure), failure);
    co_return std::nullopt;
}

} // namespace orvek
