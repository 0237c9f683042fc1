/*
 * Answers what the signed-in member may do. Code checks go straight to the session, while
 * ownership also draws on a cached set of store owners that is read asynchronously at init and
 * again after each session change.
 */
#include "people/controllers/permission_controller.h"

#include "core/session/session.h"

#include <QPointer>

namespace orvek {

PermissionController::PermissionController(RoleServices roleServices, QObject *parent)
    : Controller(parent), roleServices_(std::move(roleServices))
{
    // Another sign-in (into this store or another) has owners of its own.
    connect(this, &Controller::sessionChanged, this, [this] {
        // Emptied before the new read starts, so the previous session's owners cannot count in
        // isOwner() while it runs.
        owners_ = StoreOwners{};
        emit ownersChanged();
        fetchStoreOwners();
    });
}

void PermissionController::onInit()
{
    fetchStoreOwners();
}

bool PermissionController::isAllowed(const QString &code) const
{
    return session() && session()->isAllowed(code);
}

bool PermissionController::isOwner() const
{
    const Session *member = session();
    if (!member)
        return false;
    // The empty check keeps a member without a role from matching an empty id among the owners'
    // roles.
    return member->isOwner() || owners_.memberIds.contains(member->memberId())
           || (!member->roleId().isEmpty() && owners_.roleIds.contains(member->roleId()));
}

QCoro::Task<> PermissionController::fetchStoreOwners()
{
    QPointer<PermissionController> self(this);
    // Either object may be destroyed during the await, hence the guarded pointers.
    QPointer<Session> readFor(session());
    if (!readFor || readFor->memberId().isEmpty())
        co_return;
    auto ownersTask = roleServices_.fetchStoreOwners();
    const auto owners = co_await ownersTask;
    // A sign-in meanwhile reads the owners of its own store.
    if (!self || !owners || !readFor || self->session() != readFor)
        co_return;
    owners_ = *owners;
    emit ownersChanged();
}

} // namespace orvek
