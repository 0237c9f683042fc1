#pragma once

#include "backend/rights/rule.h"

namespace orvek::backend::rights {

// A role is changed or removed only by whoever may hand it out
// (rights/member_rank.h); a new role starts with no grants. Its name is one of
// the store's, whatever the case of its letters ("Cashier", "cashier").
void guardStoreRole(const RowChange &change, MemberAccess &member);
// A category's name is one of the store's in the same way ("Dairy", "dairy").
void guardCategoryName(const RowChange &change, MemberAccess &member);
// A grant is made, changed or withdrawn only by a member who holds the
// permission itself, and on the owner's role only by the owner.
void guardRoleGrant(const RowChange &change, MemberAccess &member);

} // namespace orvek::backend::rights
