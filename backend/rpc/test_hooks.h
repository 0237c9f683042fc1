#pragma once

#include "backend/rpc/registry.h"

namespace orvek::backend::rpc {

// Test suites only: a procedure (or server function) that every backend
// started afterwards registers too, for exercising the call path itself. A
// procedure without parameters takes its arguments as sent; one that
// `readsOnly` is answered on a read lane (it takes no arguments).
void addForTests(const std::string &name, Handler handler, rights::CallRights rights, bool serverFunction,
                 std::optional<Parameters> parameters = std::nullopt, bool readsOnly = false);
void registerTestAdditions(Registry &procedures, Registry &functions);

} // namespace orvek::backend::rpc
