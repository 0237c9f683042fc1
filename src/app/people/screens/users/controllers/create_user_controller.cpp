/*
 * Runs the member form for creating and editing, told apart by whether the route's argument
 * brought a member id. Store details, roles and rank load independently, and the rank limits which
 * role and status changes are accepted. Saving validates first, then calls the service and leaves
 * with true on success, on which the users list reloads. Coroutines that touch the controller
 * after a wait hold a QPointer to it, since it may be destroyed meanwhile.
 */
#include "people/screens/users/controllers/create_user_controller.h"
#include "core/utils/name_check.h"

#include "core/messenger.h"
#include "core/router.h"
#include "core/storages/secure_storage.h"
#include "people/screens/users/models/user_form.h"

#include <QPointer>

namespace orvek {

CreateUserController::CreateUserController(UserService service, RoleServices roleServices, QVariant argument,
                                           QObject *parent)
    : Controller(parent), service_(service), roleServices_(roleServices), rank_(roleServices)
{
    // Runs now and again on each rank change. The callback reads rank_ when asked, so it follows
    // the latest rank, and the signal makes bindings reread roleBlock and deactivateBlock.
    const auto blockByRank = [this] {
        matching_.setBlock([this](const QString &roleId) { return roleChoiceBlock(roleId); });
        emit rankChanged();
    };
    blockByRank();
    connect(&rank_, &StaffRankSource::changed, this, blockByRank);
    // Any other argument, an empty one included, leaves memberId_ empty, so isEditing() is false
    // and the form creates a new member.
    if (argument.metaType() == QMetaType::fromType<UsersModel>()) {
        const UsersModel member = argument.value<UsersModel>();
        member_ = member;
        memberId_ = member.idText();
        displayName_ = member.displayName.value_or(QString());
        selectedRoleId_ = member.roleId.value_or(QString());
        isActive_ = member.active();
    }
}

void CreateUserController::onInit()
{
    Controller::onInit();
    // None of the three loads is awaited, so they may finish in any order; each signals its own
    // changes.
    fetchStore();
    fetchRoles();
    rank_.load();
}

StaffRank::Member CreateUserController::rankedMember() const
{
    return userform::rankedMember(member_, roles_);
}

QString CreateUserController::roleBlock() const
{
    return isEditing() ? rank_.rank().whyNotChangeRole(rankedMember()) : QString();
}

QString CreateUserController::deactivateBlock() const
{
    return isEditing() ? rank_.rank().whyNotDeactivate(rankedMember()) : QString();
}

// The held role is taken from member_, not from the current selection. After picking another role
// one can therefore go back to the original, even when the rank may not hand it out.
QString CreateUserController::roleChoiceBlock(const QString &roleId) const
{
    // The role the member holds stays theirs without being given out again.
    if (isEditing() && roleId == rankedMember().roleId)
        return {};
    return rank_.rank().whyNotHandOut(roleId);
}

QCoro::Task<> CreateUserController::fetchStore()
{
    QPointer<CreateUserController> self(this);
    auto name = SecureStorage::getBusinessName();
    const std::optional<QString> storeName = co_await name;
    auto mobile = SecureStorage::getMobile();
    const std::optional<QString> storePhone = co_await mobile;
    if (!self)
        co_return;
    storeName_ = storeName.value_or(QString());
    storePhone_ = storePhone.value_or(QString());
    emit storeChanged();
}

QCoro::Task<> CreateUserController::fetchRoles()
{
    QPointer<CreateUserController> self(this);
    auto read = roleServices_.fetchStoreRoles();
    std::optional<QList<StoreRolesModel>> roles = co_await read;
    if (!self || !roles)
        co_return;
    // Reached only when the read succeeded; a failed one keeps the roles already held.
    roles_ = std::move(*roles);
    emit rolesChanged();
    // The id is unchanged, but selectedRoleName looks the name up in roles_, so it must be read
    // again.
    emit selectedRoleChanged();
    emit rankChanged(); // a role named by its code is known by id now
    applyRoleFilter();
}

void CreateUserController::setDisplayName(const QString &name)
{
    if (displayName_ == name)
        return;
    displayName_ = name;
    emit formChanged();
}

void CreateUserController::setPin(const QString &pin)
{
    if (pin_ == pin)
        return;
    pin_ = pin;
    emit formChanged();
}

void CreateUserController::setConfirmPin(const QString &pin)
{
    if (confirmPin_ == pin)
        return;
    confirmPin_ = pin;
    emit formChanged();
}

void CreateUserController::setRoleSearch(const QString &search)
{
    // The lower-cased text is compared, so going from "Admin" to "admin" neither signals nor
    // filters again.
    const QString lowered = search.toLower();
    if (roleSearch_ == lowered)
        return;
    roleSearch_ = lowered;
    emit roleSearchChanged();
    applyRoleFilter();
}

void CreateUserController::applyRoleFilter()
{
    // Filters from the full roles_ each time, so a shorter search brings roles back.
    matching_.setRoles(userform::matchingRoles(roles_, roleSearch_));
}

QString CreateUserController::selectedRoleName() const
{
    for (const StoreRolesModel &role : roles_)
        if (role.id == selectedRoleId_)
            return role.nameText();
    return {};
}

void CreateUserController::setActive(bool active)
{
    // Only switching off is subject to the rank. A refused change leaves the flag as it was and
    // emits nothing.
    if (isActive_ == active || (!active && !deactivateBlock().isEmpty()))
        return;
    isActive_ = active;
    emit isActiveChanged();
}

bool CreateUserController::validate()
{
    // The messages are worked out before the result is decided, so the form can show its
    // complaints together rather than one at a time.
    nameError_ = userform::nameMessage(displayName_);
    roleError_ = userform::roleMessage(selectedRoleId_);
    if (!isEditing()) {
        pinError_ = userform::pinMessage(pin_);
        confirmPinError_ = userform::confirmPinMessage(confirmPin_, pin_);
    }
    emit errorsChanged();
    return nameError_.isEmpty() && roleError_.isEmpty() && pinError_.isEmpty() && confirmPinError_.isEmpty();
}

bool CreateUserController::validatePins()
{
    pinError_ = userform::pinMessage(pin_);
    confirmPinError_ = userform::confirmPinMessage(confirmPin_, pin_);
    emit errorsChanged();
    return pinError_.isEmpty() && confirmPinError_.isEmpty();
}

void CreateUserController::save()
{
    saveUser();
}

QCoro::Task<> CreateUserController::saveUser()
{
    // createUser() and updateUser() raise isSaving_ before their first wait, so a second press
    // during a save is already turned away here.
    if (isSaving_ || !validate())
        co_return;
    if (isEditing())
        co_await updateUser(memberId_);
    else
        co_await createUser();
}

QCoro::Task<> CreateUserController::createUser()
{
    QPointer<CreateUserController> self(this);
    setSaving(true);
    auto call = service_.createUser(namecheck::kept(displayName_), pin_, selectedRoleId_);
    const std::optional<bool> created = co_await call;
    if (!self)
        co_return;
    setSaving(false);
    // No answer and a false answer are treated alike: the screen stays open with the entries
    // intact for another try.
    if (created.value_or(false)) {
        toastSaved("user_saved");
        closeWith(true);
    }
}

// The id is taken by value because the coroutine keeps its parameters across the wait, where a
// reference could outlive its string.
QCoro::Task<> CreateUserController::updateUser(QString memberId)
{
    QPointer<CreateUserController> self(this);
    setSaving(true);
    auto call = service_.updateUser(memberId, namecheck::kept(displayName_), selectedRoleId_, isActive_);
    const std::optional<bool> updated = co_await call;
    if (!self)
        co_return;
    setSaving(false);
    if (updated.value_or(false)) {
        toastSaved("user_saved");
        closeWith(true);
    }
}

QCoro::Task<bool> CreateUserController::resetPin(QString memberId)
{
    QPointer<CreateUserController> self(this);
    setChangingPin(true);
    auto call = service_.resetUserPin(memberId, pin_);
    const std::optional<bool> changed = co_await call;
    if (!self)
        co_return false;
    setChangingPin(false);
    co_return changed.value_or(false);
}

void CreateUserController::changePin()
{
    runPinChange();
}

QCoro::Task<> CreateUserController::runPinChange()
{
    if (isChangingPin_ || !validatePins())
        co_return;
    QPointer<CreateUserController> self(this);
    // resetPin() raises and lowers the isChangingPin_ flag tested above. It also returns false
    // when the controller has gone, so self is checked before the result; otherwise a closed
    // screen would still report a failure.
    const bool changed = co_await resetPin(memberId_);
    if (!self)
        co_return;
    if (!changed) {
        Messenger::instance().toast(QStringLiteral("Failed to change PIN"), Messenger::Error);
        co_return;
    }
    // Clearing through the setters emits formChanged, so fields bound to the two PINs empty as
    // well.
    setPin({});
    setConfirmPin({});
    emit pinChanged();
    Messenger::instance().toast(QStringLiteral("PIN changed successfully"), Messenger::Success);
}

void CreateUserController::signOutEverywhere()
{
    runSignOutEverywhere();
}

QCoro::Task<> CreateUserController::runSignOutEverywhere()
{
    if (isSigningOut_ || !isEditing())
        co_return;
    QPointer<CreateUserController> self(this);
    // Takes the name now in the form, which may not be saved yet; a blank one makes the message
    // start with "The user will have to sign in again".
    const QString name = displayName_.trimmed().isEmpty() ? QStringLiteral("The user") : displayName_.trimmed();
    const QString title = QStringLiteral("Sign out of all terminals?");
    const QString message = name + QStringLiteral(" will have to sign in again with their PIN on every terminal.");
    const QString confirmLabel = QStringLiteral("Sign out");
    const QString cancelLabel = QStringLiteral("Cancel");
    auto asked = Messenger::instance().confirm(title, message, confirmLabel, cancelLabel);
    const bool confirmed = co_await asked;
    if (!self || !confirmed)
        co_return;
    setSigningOut(true);
    auto call = service_.signOutEverywhere(memberId_);
    const std::optional<bool> signedOut = co_await call;
    if (!self)
        co_return;
    setSigningOut(false);
    if (signedOut.value_or(false))
        Messenger::instance().toast(QStringLiteral("Signed out of all terminals"), Messenger::Success);
    else
        Messenger::instance().toast(QStringLiteral("Failed to sign out of all terminals"), Messenger::Error);
}

void CreateUserController::selectRole(const QString &roleId)
{
    // Two rules apply: roleBlock() asks whether this member's role may change at all,
    // roleChoiceBlock() whether this particular role may be given. A reason from either leaves the
    // selection as it is.
    if (selectedRoleId_ == roleId || !roleBlock().isEmpty() || !roleChoiceBlock(roleId).isEmpty())
        return;
    selectedRoleId_ = roleId;
    emit selectedRoleChanged();
}

void CreateUserController::clearSearch()
{
    setRoleSearch({});
}

void CreateUserController::closeWith(bool result)
{
    Router::instance().back(result);
}

void CreateUserController::setSaving(bool saving)
{
    if (isSaving_ == saving)
        return;
    isSaving_ = saving;
    emit isSavingChanged();
}

void CreateUserController::setChangingPin(bool changing)
{
    if (isChangingPin_ == changing)
        return;
    isChangingPin_ = changing;
    emit isChangingPinChanged();
}

void CreateUserController::setSigningOut(bool signingOut)
{
    if (isSigningOut_ == signingOut)
        return;
    isSigningOut_ = signingOut;
    emit isSigningOutChanged();
}

} // namespace orvek
