#pragma once

#include "backend/rights/rule.h"

namespace orvek::backend::rights {

// A drawer that an open cash sequence counts in is not deleted (409 "P0001",
// details "cash_drawer_in_use"): its sequence would lose where its cash is.
void keepDrawersInUse(const RowChange &change, MemberAccess &member);

} // namespace orvek::backend::rights
