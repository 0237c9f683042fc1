/*
 * Runs the role editor's form, from filling it to saving it. The constructor copies an edited role
 * into the fields, onInit starts loading the rank and the catalogue, and an edited role's grants
 * follow once the catalogue read has ended. Ticks, search and blocks all live in one selection
 * object that the list model shows, so a change goes to the selection first, then to the model,
 * and last out as selectionChanged. Saving checks the name, sends the form with the selected ids
 * and closes the route only on success.
 */
#include "people/screens/roles/controllers/create_role_controller.h"
#include "core/utils/name_check.h"

#include "core/messenger.h"
#include "core/router.h"

#include <QPointer>

namespace orvek {

CreateRoleController::CreateRoleController(RoleServices service, QVariant argument, QObject *parent)
    : LoadingController(parent), service_(service), rank_(service)
{
    connect(&rank_, &StaffRankSource::changed, this, &CreateRoleController::applyBlocks);
    // The argument counts only when it holds exactly this type; with anything else, such as an
    // invalid QVariant, the fields and the role id stay empty and the form is for a new role.
    if (argument.metaType() == QMetaType::fromType<StoreRolesModel>()) {
        editedRole_ = argument.value<StoreRolesModel>();
        roleId_ = editedRole_->idText();
        name_ = editedRole_->nameText();
        description_ = editedRole_->description.value_or(QString());
    }
}

void CreateRoleController::onInit()
{
    Controller::onInit();
    // The rank is not awaited, so it may arrive before or after the catalogue. Both orders work,
    // because applyBlocks runs on the rank's changed signal and again when the catalogue is in.
    rank_.load();
    load();
}

void CreateRoleController::applyBlocks()
{
    // The blocks are built anew each time, so a permission the member may now grant loses its old
    // reason.
    QHash<QString, QString> blocks;
    for (const AuthPermissionModel &entry : selection_.catalogue()) {
        // The rank judges by the permission's code, but the block is filed under its id. An empty
        // reason means the member may grant it.
        const QString why = rank_.rank().whyNotGrant(roleId_, entry.code.value_or(QString()));
        if (!why.isEmpty())
            blocks.insert(entry.id.value_or(QString()), why);
    }
    selection_.setBlocks(std::move(blocks));
    shown_.refreshTicks();
    emit selectionChanged();
}

void CreateRoleController::setName(const QString &name)
{
    if (name_ == name)
        return;
    name_ = name;
    emit nameChanged();
    // Typing repeats the check only while an error is showing, so the message clears as soon as
    // the name is right and a first entry is not marked before a check was asked for.
    if (!nameError_.isEmpty())
        validate();
}

void CreateRoleController::setDescription(const QString &description)
{
    if (description_ == description)
        return;
    description_ = description;
    emit descriptionChanged();
}

void CreateRoleController::setSearchText(const QString &text)
{
    if (searchText_ == text)
        return;
    searchText_ = text;
    emit searchTextChanged();
    // The selection has to know the search before the model filters again, since the model shows
    // what the selection holds.
    selection_.setSearch(text);
    shown_.refilter();
    emit selectionChanged();
}

QCoro::Task<> CreateRoleController::load()
{
    // The controller can be destroyed while a read is awaited. The QPointer turns null then, and
    // the test after each wait keeps the coroutine from touching a dead object.
    QPointer<CreateRoleController> self(this);
    auto catalogue = fetchPermissions();
    co_await catalogue;
    if (!self)
        co_return;
    auto role = applyArgument();
    co_await role;
}

QCoro::Task<> CreateRoleController::fetchPermissions()
{
    QPointer<CreateRoleController> self(this);
    setLoading(true);
    auto read = service_.fetchPermissions();
    std::optional<QList<AuthPermissionModel>> catalogue = co_await read;
    if (!self)
        co_return;
    if (catalogue) {
        selection_.setCatalogue(std::move(*catalogue));
        shown_.refilter();
        applyBlocks();
    }
    // Reached with or without a catalogue, so a failed read also ends the loading state and leaves
    // the earlier catalogue in place.
    setLoading(false);
}

QCoro::Task<> CreateRoleController::applyArgument()
{
    QPointer<CreateRoleController> self(this);
    if (!editedRole_)
        co_return;
    auto read = service_.fetchStoreRolePermissions(roleId_);
    const std::optional<QList<StoreRolePermissionsModel>> grants = co_await read;
    if (!self || !grants)
        co_return;
    selection_.applyRoleGrants(*grants);
    shown_.refreshTicks();
    emit selectionChanged();
}

void CreateRoleController::togglePermission(const QString &permissionId, bool ticked)
{
    selection_.toggle(permissionId, ticked);
    shown_.refreshTicks();
    emit selectionChanged();
}

void CreateRoleController::selectAllFiltered(bool ticked)
{
    selection_.selectAllFiltered(ticked);
    shown_.refreshTicks();
    emit selectionChanged();
}

bool CreateRoleController::validate()
{
    setNameError(namecheck::problem(names::NameKind::Role, name_, QStringLiteral("Role name is required")));
    return nameError_.isEmpty();
}

void CreateRoleController::save()
{
    saveRole();
}

QCoro::Task<> CreateRoleController::saveRole()
{
    QPointer<CreateRoleController> self(this);
    // A second tap during a save stops here. QCoro tasks run at once up to their first wait, so
    // updateRole has set the flag before control returns to the view.
    if (isSaving_ || !validate())
        co_return;
    auto update = updateRole(roleId_);
    const bool saved = co_await update;
    if (self && saved) {
        toastSaved("role_saved");
        Router::instance().back(true);
    }
}

QCoro::Task<bool> CreateRoleController::updateRole(QString roleId)
{
    QPointer<CreateRoleController> self(this);
    setSaving(true);
    // The role code is derived from the same kept name that is sent, so the two cannot drift
    // apart.
    const QString name = namecheck::kept(name_);
    auto write = service_.updateToStoreRole(roleId, roleCodeFromName(name), description_.trimmed(), roleId, name,
                                            selection_.selectedIds());
    const bool saved = co_await write;
    if (self)
        setSaving(false);
    // The result is a local, so it can be returned even when the controller is gone.
    co_return saved;
}

void CreateRoleController::setNameError(const QString &error)
{
    if (nameError_ == error)
        return;
    nameError_ = error;
    emit nameErrorChanged();
}

void CreateRoleController::setSaving(bool saving)
{
    if (isSaving_ == saving)
        return;
    isSaving_ = saving;
    emit isSavingChanged();
}

} // namespace orvek
