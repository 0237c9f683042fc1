/*
 * Feeds the users list and carries out deleting and editing from it. A full reload goes roles,
 * then rank, then members, because the list needs the roles to word each member's role and the
 * rank to tell what may be done. After a delete only the members are fetched again, while a saved
 * edit repeats the full reload. A controller destroyed during a wait is noticed through a
 * QPointer.
 */
#include "people/screens/users/controllers/users_controller.h"

#include "core/messenger.h"
#include "core/router.h"
#include "people/screens/roles/controllers/roles_controller.h"

#include <QPointer>

namespace orvek {

UsersController::UsersController(UserService service, RoleServices roleServices, RolesController *rolesController,
                                 QObject *parent)
    : LoadingController(parent), service_(service), roleServices_(roleServices), rolesController_(rolesController),
      rank_(roleServices)
{
    connect(&rank_, &StaffRankSource::changed, this, [this] { users_.setRank(rank_.rank()); });
    // Gives the list the current rank at once, as the signal covers only later changes.
    users_.setRank(rank_.rank());
}

RolesController *UsersController::rolesController() const
{
    return rolesController_;
}

void UsersController::onInit()
{
    Controller::onInit();
    reload();
}

QCoro::Task<> UsersController::reload()
{
    QPointer<UsersController> self(this);
    setLoading(true);
    co_await fetchRoles();
    if (!self)
        co_return;
    auto rank = rank_.load();
    co_await rank;
    if (self)
        co_await fetchUsers();
}

QCoro::Task<> UsersController::fetchUsers()
{
    QPointer<UsersController> self(this);
    setLoading(true);
    auto read = service_.fetchUsers();
    std::optional<QList<UsersModel>> members = co_await read;
    if (!self)
        co_return;
    if (members)
        users_.setMembers(std::move(*members), roles_.roles());
    setLoading(false);
}

QCoro::Task<> UsersController::fetchRoles()
{
    QPointer<UsersController> self(this);
    setLoading(true);
    auto read = roleServices_.fetchStoreRoles();
    std::optional<QList<StoreRolesModel>> roles = co_await read;
    if (!self)
        co_return;
    if (roles) {
        roles_.setRoles(*roles);
        // The members are set again because their role texts come from the roles. The move must
        // stay after setRoles(), which still reads the list.
        users_.setMembers(users_.members(), std::move(*roles));
    }
    setLoading(false);
}

// The result is the backend's answer, even when the controller has gone or the refetch that
// follows fails.
QCoro::Task<bool> UsersController::deleteUser(QString memberId)
{
    QPointer<UsersController> self(this);
    auto removal = service_.deleteUser(memberId);
    const std::optional<bool> deleted = co_await removal;
    if (self && deleted.value_or(false))
        co_await fetchUsers();
    co_return deleted.value_or(false);
}

void UsersController::refresh()
{
    fetchUsers();
}

void UsersController::confirmDelete(int row)
{
    if (row >= 0 && row < users_.members().size())
        askAndDelete(users_.members().at(row));
}

// Holds its own copy of the member, so a reload while the dialog is open cannot shift the deletion
// to another row.
QCoro::Task<> UsersController::askAndDelete(UsersModel member)
{
    QPointer<UsersController> self(this);
    const QString name = member.displayName ? *member.displayName : QStringLiteral("this user");
    auto asked = Messenger::instance().confirm(QStringLiteral("Delete user?"),
                                               QStringLiteral("Are you sure you want to delete \"%1\"?").arg(name),
                                               QStringLiteral("Delete"), QStringLiteral("Cancel"));
    const bool confirmed = co_await asked;
    if (self && confirmed)
        co_await deleteUser(member.idText());
}

void UsersController::openEditor(int row)
{
    // With three members, rows 0 to 2 edit; -1 or 3 sends an empty QVariant, which the editor
    // takes as a new member.
    const bool editing = row >= 0 && row < users_.members().size();
    editAndReload(editing ? QVariant::fromValue(users_.members().at(row)) : QVariant());
}

QCoro::Task<> UsersController::editAndReload(QVariant member)
{
    QPointer<UsersController> self(this);
    auto editor = Router::instance().toNamed(QStringLiteral("/create-user"), member);
    const QVariant saved = co_await editor;
    if (self && saved.toBool())
        co_await reload();
}

} // namespace orvek
