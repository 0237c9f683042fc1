#include "people/controllers/permission_controller.h"

#include "people/controllers/permission_codes.h"
#include "core/session/missing_right.h"
#include "core/session/session.h"

#include <QPointer>
#include <QSet>

namespace orvek {

PermissionController::PermissionController(RoleServices roleServices, QObject *parent)
    : Controller(parent), roleServices_(std::move(roleServices))
{
    // A sign-in while this controller lives (into this store or another) brings new rights.
    connect(this, &Controller::sessionChanged, this, [this] {
        if (!_permissionMap.isEmpty())
            fetchUserAndRole();
    });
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
    StaffRank::Self self{memberId_, sessionOwner_ || owners_.memberIds.contains(memberId_), owner_, grantedCodes_};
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
    const Session *session = Session::of(roleServices_.client());
    if (!session)
        co_return;
    userId_ = session->userId();
    roleId_ = session->roleId();
    memberId_ = session->memberId();
    names_ = session->rightNames();
    grantedCodes_ = session->grantedCodes();
    sessionOwner_ = session->isOwner();
    emit userIdChanged();
    emit roleIdChanged();
    applyRights(StoreOwners{});
    if (memberId_.isEmpty())
        co_return;
    // The staff rules need the store's owners; a holder of the owner's role passes
    // every rule at the backend too.
    auto ownersTask = roleServices_.fetchStoreOwners();
    const auto owners = co_await ownersTask;
    if (self && owners)
        applyRights(*owners);
}

void PermissionController::applyRights(const StoreOwners &owners)
{
    owners_ = owners;
    owner_ = sessionOwner_ || owners.memberIds.contains(memberId_)
             || (!roleId_.isEmpty() && owners.roleIds.contains(roleId_));
    bool changed = false;
    for (const QString &code : permissionCodes()) {
        const bool allowed = owner_ || grantedCodes_.contains(code);
        changed = changed || _permissionMap.value(code) != allowed;
        setFlag(code, allowed);
    }
    if (changed)
        emit flagsChanged();
}

} // namespace orvek
