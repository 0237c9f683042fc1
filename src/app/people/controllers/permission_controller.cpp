#include "people/controllers/permission_controller.h"

#include "people/controllers/permission_codes.h"
#include "people/permissions/missing_right.h"
#include "core/storages/secure_storage.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QSet>

Q_LOGGING_CATEGORY(lcPermissions, "orvek.permissions")

namespace orvek {

namespace {

struct StoredIds
{
    QString userId;
    QString roleId;
    QString memberId;
};

// An absent id reads as "".
QCoro::Task<StoredIds> readStoredIds()
{
    StoredIds ids;
    auto userIdRead = SecureStorage::getUserId();
    const std::optional<QString> userId = co_await userIdRead;
    ids.userId = userId.value_or(QString());
    auto roleIdRead = SecureStorage::getRoleId();
    const std::optional<QString> roleId = co_await roleIdRead;
    ids.roleId = roleId.value_or(QString());
    auto memberIdRead = SecureStorage::getMemberId();
    const std::optional<QString> memberId = co_await memberIdRead;
    ids.memberId = memberId.value_or(QString());
    co_return ids;
}

} // namespace

PermissionController::PermissionController(RoleServices roleServices, QObject *parent)
    : Controller(parent), roleServices_(std::move(roleServices))
{
}

void PermissionController::onInit()
{
    for (const QString &code : permissionCodes())
        _permissionMap.insert(code, false);
    emit flagsChanged();
    fetchUserAndRole();
}

bool PermissionController::isAllowed(const QString &code) const
{
    return _permissionMap.value(code, false);
}

QString PermissionController::missingRight(const QString &code) const
{
    return missingRightText(names_.value(code, code));
}

StaffRank PermissionController::staffRank(RoleCodes roleCodes) const
{
    StaffRank::Self self{memberId_, owners_.memberIds.contains(memberId_), owner_, grantedCodes_};
    return StaffRank(std::move(self), owners_.roleIds, std::move(roleCodes), names_);
}

QVariantMap PermissionController::flags() const
{
    QVariantMap map;
    for (auto it = _permissionMap.cbegin(); it != _permissionMap.cend(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

void PermissionController::setFlag(const QString &code, bool allowed)
{
    auto it = _permissionMap.find(code);
    if (it == _permissionMap.end() || *it == allowed)
        return;
    *it = allowed;
    emit permissionChanged(code, allowed);
}

QCoro::Task<> PermissionController::fetchUserAndRole()
{
    QPointer<PermissionController> self(this);
    QString failure;
    try {
        const StoredIds ids = co_await readStoredIds();
        if (!self)
            co_return;
        userId_ = ids.userId;
        roleId_ = ids.roleId;
        memberId_ = ids.memberId;
        emit userIdChanged();
        emit roleIdChanged();
        if (userId_.isEmpty() || roleId_.isEmpty())
            co_return;

        // The reads run at once; the flags change in one pass once all are in.
        auto grantsTask = roleServices_.fetchStoreRolePermissions(roleId_);
        auto catalogueTask = _getOrFetchPermissions();
        auto ownersTask = roleServices_.fetchStoreOwners();
        const auto grants = co_await grantsTask;
        const auto catalogue = co_await catalogueTask;
        const auto owners = co_await ownersTask;
        if (!self || !grants || !catalogue)
            co_return;
        // Unknown owners: the role's own grants are all the screens offer.
        applyGrants(*grants, *catalogue, owners.value_or(StoreOwners{}));
        co_return;
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    qCWarning(lcPermissions).noquote() << "Error fetching permissions:" << failure;
}

void PermissionController::applyGrants(const QList<StoreRolePermissionsModel> &grants,
                                       const QList<AuthPermissionModel> &catalogue, const StoreOwners &owners)
{
    owners_ = owners;
    owner_ = owners.memberIds.contains(memberId_) || owners.roleIds.contains(roleId_);
    QHash<QString, QString> codeById;
    for (const auto &entry : catalogue) {
        if (entry.id && entry.code)
            codeById.insert(*entry.id, *entry.code);
        if (entry.code && entry.name && !entry.name->isEmpty())
            names_.insert(*entry.code, *entry.name);
    }
    QSet<QString> granted;
    for (const auto &grant : grants) {
        if (!grant.permissionId || grant.allowed != true)
            continue;
        const auto code = codeById.constFind(*grant.permissionId);
        if (code != codeById.constEnd())
            granted.insert(*code);
    }
    grantedCodes_ = granted;
    bool changed = owner_;
    for (const QString &code : permissionCodes()) {
        const bool allowed = owner_ || granted.contains(code);
        changed = changed || _permissionMap.value(code) != allowed;
        setFlag(code, allowed);
    }
    if (changed)
        emit flagsChanged();
}

QCoro::Task<std::optional<QList<AuthPermissionModel>>> PermissionController::_getOrFetchPermissions()
{
    QPointer<PermissionController> self(this);
    const QList<Permission> cached = co_await SecureStorage::getPermissions();
    if (!self)
        co_return std::nullopt;
    if (!cached.isEmpty()) {
        QList<AuthPermissionModel> catalogue;
        for (const Permission &permission : cached)
            catalogue.append(AuthPermissionModel{permission.permissionId, permission.code, permission.name, {}, {}});
        co_return catalogue;
    }
    std::optional<QList<AuthPermissionModel>> fetched = co_await roleServices_.fetchPermissions();
    if (fetched)
        _savePermissionsToStorage(*fetched); // runs on after the load; a failure only costs a fetch next time
    co_return fetched;
}

QCoro::Task<> PermissionController::_savePermissionsToStorage(QList<AuthPermissionModel> catalogue)
{
    QList<Permission> permissions;
    for (const auto &entry : catalogue)
        permissions.append(Permission{entry.id, entry.code, entry.name, std::nullopt});
    try {
        co_await SecureStorage::savePermissions(permissions);
    } catch (...) {
    }
}

} // namespace orvek
