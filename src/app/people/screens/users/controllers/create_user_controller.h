#pragma once

#include "core/controller.h"
#include "people/controllers/staff_rank_source.h"
#include "people/services/role_services.h"
#include "people/screens/users/models/user_list_model.h"
#include "people/services/user_service.h"

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace orvek {

// The member editor: a new member with name, PIN and role, or the member handed
// over as the route's argument, whose name, role and status change here and
// whose PIN changes in its own dialog. A refusal keeps everything as typed. Roles
// the signed-in member may not give out are offered disabled, with the reason; so
// are a role change of the owner and making the owner or oneself inactive.
class CreateUserController : public orvek::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by CreateUserBinding")
    Q_PROPERTY(QString displayName READ displayName WRITE setDisplayName NOTIFY formChanged)
    Q_PROPERTY(QString pin READ pin WRITE setPin NOTIFY formChanged)
    Q_PROPERTY(QString confirmPin READ confirmPin WRITE setConfirmPin NOTIFY formChanged)
    Q_PROPERTY(QString roleSearch READ roleSearch WRITE setRoleSearch NOTIFY roleSearchChanged)
    Q_PROPERTY(QString selectedRoleId READ selectedRoleId NOTIFY selectedRoleChanged)
    Q_PROPERTY(QString selectedRoleName READ selectedRoleName NOTIFY selectedRoleChanged)
    Q_PROPERTY(bool isActive READ isActive WRITE setActive NOTIFY isActiveChanged)
    Q_PROPERTY(QString storeName READ storeName NOTIFY storeChanged)
    Q_PROPERTY(QString storePhone READ storePhone NOTIFY storeChanged)
    Q_PROPERTY(QString memberId READ memberId CONSTANT)
    Q_PROPERTY(bool isEditing READ isEditing CONSTANT)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
    Q_PROPERTY(bool isChangingPin READ isChangingPin NOTIFY isChangingPinChanged)
    Q_PROPERTY(bool isSigningOut READ isSigningOut NOTIFY isSigningOutChanged)
    Q_PROPERTY(int roleCount READ roleCount NOTIFY rolesChanged)
    // The roles the picker shows: those matching the search.
    Q_PROPERTY(orvek::RoleListModel *matchingRoles READ matchingRoles CONSTANT)
    Q_PROPERTY(QString nameError READ nameError NOTIFY errorsChanged)
    Q_PROPERTY(QString pinError READ pinError NOTIFY errorsChanged)
    Q_PROPERTY(QString confirmPinError READ confirmPinError NOTIFY errorsChanged)
    Q_PROPERTY(QString roleError READ roleError NOTIFY errorsChanged)
    // Why the role may not change, or the member be made inactive; "" when it may.
    Q_PROPERTY(QString roleBlock READ roleBlock NOTIFY rankChanged)
    Q_PROPERTY(QString deactivateBlock READ deactivateBlock NOTIFY rankChanged)
public:
    CreateUserController(UserService service, RoleServices roleServices, QVariant argument = {},
                         QObject *parent = nullptr);

    void onInit() override;

    QString displayName() const { return displayName_; }
    void setDisplayName(const QString &name);
    QString pin() const { return pin_; }
    void setPin(const QString &pin);
    QString confirmPin() const { return confirmPin_; }
    void setConfirmPin(const QString &pin);
    QString roleSearch() const { return roleSearch_; }
    void setRoleSearch(const QString &search);
    QString selectedRoleId() const { return selectedRoleId_; }
    QString selectedRoleName() const;
    bool isActive() const { return isActive_; }
    void setActive(bool active);
    QString storeName() const { return storeName_; }
    QString storePhone() const { return storePhone_; }
    QString memberId() const { return memberId_; }
    bool isEditing() const { return !memberId_.isEmpty(); }
    bool isSaving() const { return isSaving_; }
    bool isChangingPin() const { return isChangingPin_; }
    bool isSigningOut() const { return isSigningOut_; }
    int roleCount() const { return static_cast<int>(roles_.size()); }
    RoleListModel *matchingRoles() { return &matching_; }
    QString nameError() const { return nameError_; }
    QString pinError() const { return pinError_; }
    QString confirmPinError() const { return confirmPinError_; }
    QString roleError() const { return roleError_; }
    QString roleBlock() const;
    QString deactivateBlock() const;
    // Why the role may not be chosen here; "" when it may.
    QString roleChoiceBlock(const QString &roleId) const;

    QCoro::Task<> fetchStore();
    QCoro::Task<> fetchRoles();

    // Checks the form's fields (the PINs only when creating); true when all pass.
    Q_INVOKABLE bool validate();
    // Checks the two PIN fields alone (the change-PIN dialog).
    Q_INVOKABLE bool validatePins();
    Q_INVOKABLE void save();
    Q_INVOKABLE void selectRole(const QString &roleId);
    Q_INVOKABLE void clearSearch();
    // The change-PIN dialog's button: emits pinChanged() when the backend took the PIN.
    Q_INVOKABLE void changePin();
    // Asks first, then signs the member out of every terminal: their sessions end and
    // no terminal keeps a token of theirs.
    Q_INVOKABLE void signOutEverywhere();

    QCoro::Task<> saveUser();
    QCoro::Task<> createUser();
    QCoro::Task<> updateUser(QString memberId);
    QCoro::Task<bool> resetPin(QString memberId);
    QCoro::Task<> runSignOutEverywhere();

signals:
    void formChanged();
    void roleSearchChanged();
    void selectedRoleChanged();
    void isActiveChanged();
    void storeChanged();
    void isSavingChanged();
    void isChangingPinChanged();
    void isSigningOutChanged();
    void rolesChanged();
    void errorsChanged();
    void pinChanged();
    void rankChanged();

private:
    QCoro::Task<> runPinChange();
    void setSaving(bool saving);
    void setChangingPin(bool changing);
    void setSigningOut(bool signingOut);
    void applyRoleFilter();
    void closeWith(bool result);
    StaffRank::Member rankedMember() const;

    UserService service_;
    RoleServices roleServices_;
    StaffRankSource rank_;
    UsersModel member_; // as the list handed it over; empty for a new member
    QString displayName_, pin_, confirmPin_, roleSearch_, selectedRoleId_;
    QString storeName_, storePhone_, memberId_;
    QString nameError_, pinError_, confirmPinError_, roleError_;
    bool isActive_ = true;
    bool isSaving_ = false;
    bool isChangingPin_ = false;
    bool isSigningOut_ = false;
    QList<StoreRolesModel> roles_;
    RoleListModel matching_;
};

} // namespace orvek
