#pragma once

#include "backend/rights/rule.h"

namespace orvek::backend::rights {

// A role is changed or removed only by whoever may hand it out
// (rights/member_rank.h); a new role starts with no grants.
void guardStoreRole(const RowChange &change, MemberAccess &member);
// A grant is made, changed or withdrawn only by a member who holds the
// permission itself, and on the owner's role only by the owner.
void guardRoleGrant(const RowChange &change, MemberAccess &member);

} // namespace orvek::backend::rights
