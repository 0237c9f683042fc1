#pragma once

#include "backend/rights/rule.h"

namespace orvek::backend::rights {

// A store never loses its owner, a member never locks themself out, and no one
// removes a member who ranks above them: nobody deactivates or deletes the
// store's owner or their own membership, and a removal is held to the rules of
// rights/member_rank.h.
void guardStoreMember(const RowChange &change, MemberAccess &member);

} // namespace orvek::backend::rights
