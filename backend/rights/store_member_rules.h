#pragma once

#include "backend/rights/rule.h"

namespace orvek::backend::rights {

// A store never loses its owner, and a member never locks themself out:
// nobody deactivates or deletes the store's owner or their own membership.
void keepOwnerAndSelf(const RowChange &change, MemberAccess &member);

} // namespace orvek::backend::rights
