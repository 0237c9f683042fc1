#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace orvek {

// What the signed-in member may do to the store's members and roles, by the rules
// the backend holds staff administration to: no one reaches past their own rights.
// The store's owner, and whoever holds the owner's role, holds every permission;
// the owner's role is given out, its grants changed, and the owner or a holder of
// that role changed, by the store's owner alone; anyone else gives out only roles
// whose every right they hold, changes only members whose role's every right they
// hold (or themself), and grants only permissions they hold. Nobody removes or
// deactivates the store's owner or themself.
//
// Each check answers "" when the action is allowed, else the reason shown beside
// the action the screen then disables. Rights are named by their labels.
class StaffRank
{
public:
    struct Member
    {
        QString id;
        QString roleId; // the role's id, resolved from a code where the row holds one
        bool isOwner = false;
    };

    // Whoever the screen is shown to.
    struct Self
    {
        QString memberId;
        bool storeOwner = false;
        bool owner = false;  // the store's owner, or a holder of the owner's role
        QSet<QString> codes; // the permissions the member's role grants
    };

    // Before the member's rights and the roles' grants are known: nothing is allowed.
    static StaffRank nobody() { return StaffRank(); }
    // `ownersRoles`: the roles the store's active owners hold. `roleCodes`: each
    // role's granted permissions. `labels`: a permission's label by its code.
    StaffRank(Self self, QSet<QString> ownersRoles, QHash<QString, QSet<QString>> roleCodes,
              QHash<QString, QString> labels);

    bool holds(const QString &code) const;
    QString label(const QString &code) const;

    // Giving a member the role, or changing the role or its grants.
    QString whyNotHandOut(const QString &roleId) const;
    // Changing the member's name, role or PIN.
    QString whyNotManage(const Member &member) const;
    // Moving the member to another role (which must be one they may hand out too).
    QString whyNotChangeRole(const Member &member) const;
    // Deleting the member, or making them inactive.
    QString whyNotRemove(const Member &member) const;
    QString whyNotDeactivate(const Member &member) const;
    // Granting the permission to the role, or taking it back (an empty role id: a new role).
    QString whyNotGrant(const QString &roleId, const QString &code) const;

private:
    StaffRank() = default;
    QString unknown() const;
    QString missingFrom(const QString &roleId) const;
    // `ownerKey`, `selfKey`: the refusals, in the screens' language, for the owner and oneself.
    QString whyNotTouch(const Member &member, const char *ownerKey, const char *selfKey) const;

    bool known_ = false;
    Self self_;
    QSet<QString> ownersRoles_;
    QHash<QString, QSet<QString>> roleCodes_;
    QHash<QString, QString> labels_;
};

} // namespace orvek
