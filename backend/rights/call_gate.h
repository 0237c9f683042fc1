#pragma once

#include "backend/rights/member_access.h"

#include <string>

namespace orvek::backend::rights {

// Before a procedure or server function runs: refuses a caller its
// declaration does not admit. Anonymous callers never get here for anything
// but an `anyone()` call.
void checkCall(const CallRights &rights, MemberAccess &member, const std::string &name);

} // namespace orvek::backend::rights
