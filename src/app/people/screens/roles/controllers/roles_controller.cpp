/*
 * Loads the store's roles into the list model and reloads them after a delete or a saved edit. The
 * view's calls start coroutines that ask or open the editor first and come back to fetchRoles only
 * when something changed. The member's rank decides which rows are blocked, and it is loaded anew
 * before each read of the roles.
 */
#include "people/screens/roles/controllers/roles_controller.h"

#include "core/messenger.h"
#include "core/router.h"

#include <QPointer>

namespace orvek {

RolesController::RolesController(RoleServices service, QObject *parent)
    : LoadingController(parent), service_(service), rank_(service)
{
    const auto blockByRank = [this] {
        // The lambda captures its own copy of the rank, so the list keeps judging by that copy
        // until the changed signal installs a new one.
        roles_.setBlock([rank = rank_.rank()](const QString &roleId) { return rank.whyNotHandOut(roleId); });
    };
    // Called once by hand so that the list has a block rule before the first rank arrives.
    blockByRank();
    connect(&rank_, &StaffRankSource::changed, this, blockByRank);
}

void RolesController::onInit()
{
    Controller::onInit();
    fetchRoles();
}

QCoro::Task<> RolesController::fetchRoles()
{
    QPointer<RolesController> self(this);
    setLoading(true);
    // The rank is awaited before the roles are read, so new rows are not shown ahead of the rank
    // that judges them.
    auto rank = rank_.load();
    co_await rank;
    if (!self)
        co_return;
    auto read = service_.fetchStoreRoles();
    std::optional<QList<StoreRolesModel>> roles = co_await read;
    if (!self)
        co_return;
    if (roles)
        roles_.setRoles(std::move(*roles));
    setLoading(false);
}

QCoro::Task<> RolesController::deleteRole(QString roleId)
{
    QPointer<RolesController> self(this);
    auto removal = service_.deleteStoreRole(roleId);
    const bool deleted = co_await removal;
    if (self && deleted) {
        auto reload = fetchRoles();
        co_await reload;
    }
}

void RolesController::refresh()
{
    fetchRoles();
}

void RolesController::confirmDelete(int row)
{
    // The row comes from the view and may be out of range: with three roles, 0 to 2 are accepted
    // and -1 or 3 does nothing.
    if (row >= 0 && row < roles_.roles().size())
        askAndDelete(roles_.roles().at(row));
}

QCoro::Task<> RolesController::askAndDelete(StoreRolesModel role)
{
    // The role was passed by value, so a reload while the question is open cannot change which
    // role is deleted.
    QPointer<RolesController> self(this);
    const QString name = role.name ? *role.name : QStringLiteral("this role");
    auto asked = Messenger::instance().confirm(
        QStringLiteral("Delete role?"),
        QStringLiteral("Are you sure you want to delete \"%1\"? Members holding it lose its permissions.").arg(name),
        QStringLiteral("Confirm"), QStringLiteral("Cancel"));
    const bool confirmed = co_await asked;
    if (self && confirmed && !role.idText().isEmpty()) {
        auto removal = deleteRole(role.idText());
        co_await removal;
    }
}

void RolesController::openEditor(int row)
{
    const bool editing = row >= 0 && row < roles_.roles().size();
    // A row outside the list, such as the default -1, sends an invalid QVariant, which the editor
    // takes as a new role.
    editAndReload(editing ? QVariant::fromValue(roles_.roles().at(row)) : QVariant());
}

QCoro::Task<> RolesController::editAndReload(QVariant role)
{
    QPointer<RolesController> self(this);
    auto editor = Router::instance().toNamed(QStringLiteral("/create-role"), role);
    const QVariant saved = co_await editor;
    if (self && saved.toBool()) {
        auto reload = fetchRoles();
        co_await reload;
    }
}

} // namespace orvek
