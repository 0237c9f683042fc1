#pragma once

#include "core/controller.h"
#include "people/permissions/staff_rank.h"
#include "people/services/role_services.h"

#include <QHash>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace orvek {

// What the signed-in member may do, as the session of its client says: one flag per
// permission code (off without a session). Screens read `flags["pos.sale"]` (or
// isAllowed) and follow its changes. The store's owner, and whoever holds the
// owner's role (known once the store's owners have loaded), may do everything, as
// the backend lets them: every flag is on.
class PermissionController : public orvek::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the screens that gate actions")
    Q_PROPERTY(QString userId READ userId NOTIFY userIdChanged)
    Q_PROPERTY(QString roleId READ roleId NOTIFY roleIdChanged)
    Q_PROPERTY(QVariantMap flags READ flags NOTIFY flagsChanged)
public:
    explicit PermissionController(RoleServices roleServices = RoleServices(), QObject *parent = nullptr);

    void onInit() override;

    QString userId() const { return userId_; }
    QString roleId() const { return roleId_; }
    // Code → allowed, for views: `controller.flags["pos.sale"]`.
    QVariantMap flags() const;
    Q_INVOKABLE bool isAllowed(const QString &code) const;
    // What a screen says where an action needs a right the member's role lacks:
    // the permission by its catalogue name ("Sales: final bill"), else by its code.
    Q_INVOKABLE QString missingRight(const QString &code) const;
    // The store's owner, or a holder of the owner's role.
    bool isOwner() const { return owner_; }
    // The staff rules for this member, given what each of the store's roles grants.
    StaffRank staffRank(RoleCodes roleCodes) const;

    QCoro::Task<> fetchUserAndRole();

signals:
    void userIdChanged();
    void roleIdChanged();
    void permissionChanged(const QString &code, bool allowed);
    void flagsChanged();

private:
    void applyRights(const StoreOwners &owners);
    void setFlag(const QString &code, bool allowed);

    RoleServices roleServices_;
    QString userId_;
    QString roleId_;
    QString memberId_;
    StoreOwners owners_;
    QSet<QString> grantedCodes_; // by the role, flagged or not
    bool sessionOwner_ = false; // the store's owner, as the sign-in said
    bool owner_ = false;
    QHash<QString, bool> _permissionMap;
    QHash<QString, QString> names_; // code → catalogue name
};

} // namespace orvek
