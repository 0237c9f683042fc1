/*
 * Decides which staff actions the signed-in member may take, answering each question with an empty
 * string for yes or a translated reason for no. The checks refuse while the rights are unknown,
 * then settle the cases about the store's owner and the owners' roles, and last compare what is
 * asked with the member's own rights. whyNotRemove() and whyNotDeactivate() share whyNotTouch(),
 * which like whyNotChangeRole() adds its own refusals before falling back on whyNotManage().
 */
#include "people/permissions/staff_rank.h"

#include "core/translations/app_translations.h"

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
    // An owner holds any code, even one missing from self_.codes; before the rights are known
    // nobody holds anything.
    return known_ && (self_.owner || self_.codes.contains(code));
}

QString StaffRank::unknown() const
{
    return known_ ? QString() : trKey("rights_still_loading");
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
    // A QSet has no fixed order, so without the sort the same gap could read differently from one
    // time to the next.
    std::sort(missing.begin(), missing.end());
    // A few name the gap well enough; a whole catalogue would fill the screen.
    constexpr qsizetype named = 3;
    if (missing.size() <= named)
        return missing.join(QStringLiteral(", "));
    // With five labels missing, three are named and the count is 5 - 3 = 2.
    return trParams(QStringLiteral("rights_and_more"), {{QStringLiteral("names"), missing.first(named).join(QStringLiteral(", "))},
                                                        {QStringLiteral("count"), QString::number(missing.size() - named)}});
}

QString StaffRank::whyNotHandOut(const QString &roleId) const
{
    if (!known_)
        return unknown();
    // Settled before the grants are compared: a holder of the owner's role who is not the store's
    // owner holds every code, so missingFrom() would find nothing to refuse.
    if (ownersRoles_.contains(roleId))
        return self_.storeOwner ? QString() : trKey("only_owner_hands_out_owners_role");
    const QString missing = missingFrom(roleId);
    return missing.isEmpty() ? QString() : trParams(QStringLiteral("role_grants_more_than_yours"), {{QStringLiteral("names"), missing}});
}

QString StaffRank::whyNotManage(const Member &member) const
{
    if (!known_)
        return unknown();
    if (member.isOwner)
        return self_.storeOwner ? QString() : trKey("only_owner_changes_owner");
    // Comes before the owners' roles test, so a member holding such a role may still change their
    // own entry.
    if (member.id == self_.memberId)
        return {};
    if (ownersRoles_.contains(member.roleId))
        return self_.storeOwner ? QString()
                                : trKey("only_owner_changes_owners_role_holder");
    const QString missing = missingFrom(member.roleId);
    return missing.isEmpty() ? QString() : trParams(QStringLiteral("member_role_grants_more"), {{QStringLiteral("names"), missing}});
}

QString StaffRank::whyNotChangeRole(const Member &member) const
{
    if (!known_)
        return unknown();
    // Whoever holds the owner's role may do everything: moving the owner elsewhere
    // would make that other role everything.
    if (member.isOwner)
        return trKey("owner_keeps_owners_role");
    return whyNotManage(member);
}

QString StaffRank::whyNotTouch(const Member &member, const char *ownerKey, const char *selfKey) const
{
    if (!known_)
        return unknown();
    // Tested before the self check, so a store owner looking at their own row gets the owner's
    // refusal.
    if (member.isOwner)
        return trKey(ownerKey);
    if (member.id == self_.memberId)
        return trKey(selfKey);
    return whyNotManage(member);
}

QString StaffRank::whyNotRemove(const Member &member) const
{
    return whyNotTouch(member, "nobody_removes_owner", "nobody_removes_self");
}

QString StaffRank::whyNotDeactivate(const Member &member) const
{
    return whyNotTouch(member, "nobody_deactivates_owner", "nobody_deactivates_self");
}

QString StaffRank::whyNotGrant(const QString &roleId, const QString &code) const
{
    if (!known_)
        return unknown();
    // An empty id stands for a new role and skips the lookup, leaving only the permission itself
    // to be checked.
    if (!roleId.isEmpty() && ownersRoles_.contains(roleId))
        return self_.storeOwner ? QString()
                                : trKey("only_owner_changes_owners_grants");
    return holds(code) ? QString() : trParams(QStringLiteral("role_lacks_right"), {{QStringLiteral("name"), label(code)}});
}

} // namespace orvek
