#include "people/services/session_rights.h"

#include "core/exceptions/service_failure.h"
#include "core/session/session.h"
#include "core/storages/secure_storage.h"
#include "people/services/role_services.h"
#include "platform/backend_client/backend_client.h"

#include <QPointer>

namespace orvek {

namespace {

// The catalogue with whether the member may use each entry.
QList<Permission> rightsOfRole(const QList<AuthPermissionModel> &catalogue,
                               const QList<StoreRolePermissionsModel> &grants, bool passesEveryRule)
{
    QSet<QString> granted;
    for (const StoreRolePermissionsModel &grant : grants)
        if (grant.permissionId && grant.allowed.value_or(false))
            granted.insert(*grant.permissionId);
    QList<Permission> rights;
    rights.reserve(catalogue.size());
    for (const AuthPermissionModel &entry : catalogue) {
        if (!entry.id || !entry.code)
            continue;
        rights.append(Permission{entry.id, entry.code, entry.name, passesEveryRule || granted.contains(*entry.id)});
    }
    return rights;
}

} // namespace

QCoro::Task<bool> rereadSessionRights(Session *session)
{
    QPointer<Session> readFor(session);
    // The session's client goes when its member signs out or the app closes, maybe
    // while a read is out: no further read is made through it then.
    const auto stillReading = [&readFor] { return readFor && readFor->client(); };
    if (!stillReading() || readFor->memberId().isEmpty())
        co_return false;
    RoleServices roles(*readFor->client());
    const QString memberId = readFor->memberId();
    auto roleRead = roles.fetchMemberRole(memberId);
    const std::optional<QString> roleId = co_await roleRead;
    if (!stillReading() || !roleId)
        co_return false;
    auto ownersRead = roles.fetchStoreOwners();
    const std::optional<StoreOwners> owners = co_await ownersRead;
    if (!stillReading() || !owners)
        co_return false;
    auto catalogueRead = roles.fetchPermissions();
    const std::optional<QList<AuthPermissionModel>> catalogue = co_await catalogueRead;
    if (!stillReading() || !catalogue)
        co_return false;
    QList<StoreRolePermissionsModel> grants;
    if (!roleId->isEmpty()) {
        auto grantsRead = roles.fetchStoreRolePermissions(*roleId);
        const std::optional<QList<StoreRolePermissionsModel>> read = co_await grantsRead;
        if (!stillReading() || !read)
            co_return false;
        grants = *read;
    }
    const bool passesEveryRule = readFor->isOwner() || (!roleId->isEmpty() && owners->roleIds.contains(*roleId));
    readFor->setRights(*roleId, rightsOfRole(*catalogue, grants, passesEveryRule));
    // A restart makes the session from what was kept: the rights it had last, not
    // those of the sign-in.
    const BackendClient *client = readFor->client();
    if (!client || Session::of(*client) != readFor)
        co_return true;
    const SessionDetails kept = readFor->details();
    try {
        co_await SecureStorage::saveRoleId(kept.roleId);
        co_await SecureStorage::savePermissions(kept.rights);
    } catch (const std::exception &error) {
        // This run has them; a restart starts from those of the last keeping.
        qCWarning(lcServices).noquote() << "Keeping the member's rights failed:" << error.what();
    }
    co_return true;
}

} // namespace orvek
