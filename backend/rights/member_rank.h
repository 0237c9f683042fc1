#pragma once

#include "backend/db/database.h"
#include "backend/rights/member_access.h"

#include <string>
#include <vector>

// Rights that staff administration could otherwise hand itself: a member who
// may create, edit or grant is held to what it holds itself. No one but the
// store's owner gives out or changes the owner's role, or changes the owner or
// a member holding the owner's role; anyone else gives out only roles whose
// every right it holds, and changes only members whose every right it holds.
namespace orvek::backend::rights {

// The role is one an active owner of the store holds: whoever holds it meets every rule.
bool isOwnersRole(db::Database &db, const std::string &storeId, const std::string &roleId);
// The permission codes the store's role grants.
std::vector<std::string> grantedCodes(db::Database &db, const std::string &storeId, const std::string &roleId);

// Refuses (403) handing out the role (to a member, or by changing the role
// itself or its grants) to a caller who may not: `action` says what was tried
// ("give a member this role").
void requireMayHandOutRole(MemberAccess &caller, const std::string &roleId, const std::string &action);
// Refuses (403) a change to a member (its name, role, PIN, activity) or its
// removal by a caller who ranks below it. `member` is the row: "id",
// "is_owner", "role_id". A member may always change itself (but for what the
// other rules keep: its role, its activity).
void requireMayManageMember(MemberAccess &caller, const nlohmann::ordered_json &member, const std::string &action);
// Refuses (403) a grant of, or a change to a grant of, `permissionCode` to
// the role by a caller who does not hold it, or who is not the owner when the
// role is the owner's.
void requireMayGrant(MemberAccess &caller, const std::string &roleId, const std::string &permissionCode);

} // namespace orvek::backend::rights
