#pragma once

#include "backend/rpc/registry.h"

namespace orvek::backend::rpc {

// Test suites only: a procedure (or server function) that every backend
// started afterwards registers too, for exercising the call path itself.
void addForTests(const std::string &name, Handler handler, rights::CallRights rights, bool serverFunction);
void registerTestAdditions(Registry &procedures, Registry &functions);

} // namespace orvek::backend::rpc
