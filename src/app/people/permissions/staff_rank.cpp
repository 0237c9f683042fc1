#include "people/permissions/staff_rank.h"

#include <algorithm>

namespace orvek {

StaffRank::StaffRank(Self self, QSet<QString> ownersRoles, QHash<QString, QSet<QString>> roleCodes,
                     QHash<QString, QString> labels)
    : known_(true), self_(std::move(self)), ownersRoles_(std::move(ownersRoles)), roleCodes_(std::move(roleCodes)),
      labels_(std::move(labels))
{
}

bool StaffRank::holds(const QString &code) const
{
    return known_ && (self_.owner || self_.codes.contains(code));
}

QString StaffRank::unknown() const
{
    return known_ ? QString() : QStringLiteral("Your role's rights are still loading.");
}

QString StaffRank::label(const QString &code) const
{
    return labels_.value(code, code);
}

// The labels of what the role grants and the member does not hold, in a stable order.
QString StaffRank::missingFrom(const QString &roleId) const
{
    QStringList missing;
    for (const QString &code : roleCodes_.value(roleId))
        if (!holds(code))
            missing.append(label(code));
    std::sort(missing.begin(), missing.end());
    // A few name the gap well enough; a whole catalogue would fill the screen.
    constexpr qsizetype named = 3;
    if (missing.size() <= named)
        return missing.join(QStringLiteral(", "));
    return QStringLiteral("%1 and %2 more").arg(missing.first(named).join(QStringLiteral(", "))).arg(missing.size() - named);
}

QString StaffRank::whyNotHandOut(const QString &roleId) const
{
    if (!known_)
        return unknown();
    if (ownersRoles_.contains(roleId))
        return self_.storeOwner ? QString() : QStringLiteral("Only the store's owner may give out or change the owner's role.");
    const QString missing = missingFrom(roleId);
    return missing.isEmpty() ? QString() : QStringLiteral("This role grants what yours does not: %1.").arg(missing);
}

QString StaffRank::whyNotManage(const Member &member) const
{
    if (!known_)
        return unknown();
    if (member.isOwner)
        return self_.storeOwner ? QString() : QStringLiteral("Only the store's owner may change the owner.");
    if (member.id == self_.memberId)
        return {};
    if (ownersRoles_.contains(member.roleId))
        return self_.storeOwner ? QString()
                                : QStringLiteral("Only the store's owner may change a member who holds the owner's role.");
    const QString missing = missingFrom(member.roleId);
    return missing.isEmpty() ? QString() : QStringLiteral("Their role grants what yours does not: %1.").arg(missing);
}

QString StaffRank::whyNotChangeRole(const Member &member) const
{
    if (!known_)
        return unknown();
    // Whoever holds the owner's role may do everything: moving the owner elsewhere
    // would make that other role everything.
    if (member.isOwner)
        return QStringLiteral("The store's owner keeps the owner's role.");
    return whyNotManage(member);
}

QString StaffRank::whyNotTouch(const Member &member, const QString &verb) const
{
    if (!known_)
        return unknown();
    if (member.isOwner)
        return QStringLiteral("Nobody may %1 the store's owner.").arg(verb);
    if (member.id == self_.memberId)
        return QStringLiteral("Nobody may %1 themself.").arg(verb);
    return whyNotManage(member);
}

QString StaffRank::whyNotRemove(const Member &member) const
{
    return whyNotTouch(member, QStringLiteral("remove"));
}

QString StaffRank::whyNotDeactivate(const Member &member) const
{
    return whyNotTouch(member, QStringLiteral("deactivate"));
}

QString StaffRank::whyNotGrant(const QString &roleId, const QString &code) const
{
    if (!known_)
        return unknown();
    if (!roleId.isEmpty() && ownersRoles_.contains(roleId))
        return self_.storeOwner ? QString()
                                : QStringLiteral("Only the store's owner may change the grants of the owner's role.");
    return holds(code) ? QString() : QStringLiteral("Your role does not hold \"%1\".").arg(label(code));
}

} // namespace orvek
