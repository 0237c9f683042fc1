/*
 * Measures a caller against a role or a member before either is handed out or changed. Two
 * lookups, who holds the owner's role and what a role grants, serve both these checks and the
 * loading of MemberAccess. The checks take the owner's case first, since that role's power does
 * not come from its grants, and then compare code by code. They return silently when the caller
 * ranks high enough and throw a refusal otherwise.
 */
#include "backend/rights/member_rank.h"

#include "backend/rights/refusal.h"
#include "json/json_read.h"

namespace orvek::backend::rights {

using Json = nlohmann::ordered_json;

namespace member_rank_detail {

// Refuses a caller who ranks below whoever holds the role: the owner's role
// ranks above everyone but the owner, any other role above a caller missing
// one of its rights. The refusals say `ownersRole` or `moreRights`.
void requireRanksWith(MemberAccess &caller, const std::string &roleId, const std::string &ownersRole,
                      const std::string &moreRights)
{
    db::Database &db = caller.database();
    const std::string &storeId = caller.caller().storeId;
    if (isOwnersRole(db, storeId, roleId)) {
        // isStoreOwner, not isOwner: a member who merely holds the owner's role passes every
        // permission test, yet is refused here.
        if (!caller.isStoreOwner())
            throw refusal("only the store's owner may " + ownersRole);
        return;
    }
    // With a role granting A and B and a caller holding only A, the loop passes A and throws at B,
    // naming B alone. A role that grants nothing is open to any caller who gets this far.
    for (const auto &permission : grantedCodes(db, storeId, roleId))
        if (!caller.holds(permission))
            throw refusal(code(permission), moreRights);
}

} // namespace member_rank_detail

bool isOwnersRole(db::Database &db, const std::string &storeId, const std::string &roleId)
{
    // An empty role id never matches, so a member without a role cannot pass as an owner.
    return !roleId.empty()
           && !db.query("SELECT 1 FROM store_members WHERE store_id = ? AND is_owner = 1 AND is_active = 1 "
                        "AND role_id = ?",
                        {storeId, roleId})
                   .empty();
}

std::vector<std::string> grantedCodes(db::Database &db, const std::string &storeId, const std::string &roleId)
{
    std::vector<std::string> codes;
    // The join on store_roles drops grants whose role belongs to another store, and the order
    // makes the code a refusal names predictable.
    for (const auto &row : db.query("SELECT p.code FROM store_role_permissions g "
                                    "JOIN store_roles r ON r.id = g.store_role_id AND r.store_id = g.store_id "
                                    "JOIN auth_permissions p ON p.id = g.permission_id "
                                    "WHERE g.store_role_id = ? AND g.store_id = ? AND g.allowed = 1 ORDER BY p.code",
                                    {roleId, storeId}))
        codes.push_back(jsonString(row, "code"));
    return codes;
}

void requireMayHandOutRole(MemberAccess &caller, const std::string &roleId, const std::string &action)
{
    member_rank_detail::requireRanksWith(caller, roleId, action + ": it is the owner's role",
                                         action + " (the role grants what your role does not)");
}

void requireMayManageMember(MemberAccess &caller, const Json &member, const std::string &action)
{
    const auto owner = member.find("is_owner");
    // The flag is accepted as the integer 1 or as a JSON true, which do not compare equal to each
    // other.
    if (owner != member.end() && (*owner == Json(1) || *owner == Json(true))) {
        if (!caller.isStoreOwner())
            throw refusal("only the store's owner may " + action + " of the owner");
        return;
    }
    // Comes before the ranking but after the owner's branch, so the owner's row is never let
    // through by this match.
    if (jsonString(member, "id") == caller.caller().memberId)
        return;
    member_rank_detail::requireRanksWith(caller, jsonString(member, "role_id"),
                                         action + " of a member who holds the owner's role",
                                         action + " of a member whose role grants what yours does not");
}

void requireMayGrant(MemberAccess &caller, const std::string &roleId, const std::string &permissionCode)
{
    if (isOwnersRole(caller.database(), caller.caller().storeId, roleId)) {
        if (!caller.isStoreOwner())
            throw refusal("only the store's owner may change the grants of the owner's role");
        return;
    }
    // Taking a grant back needs the code just as giving it does. A holder of the owner's role
    // holds every code, and so passes for any other role.
    if (!caller.holds(permissionCode))
        throw refusal(code(permissionCode), "grant it to a role or take it back");
}

} // namespace orvek::backend::rights
