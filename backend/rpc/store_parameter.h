#pragma once

#include "backend/rpc/registry.h"

#include <string>

namespace orvek::backend::rpc {

// The caller's store id, after checking that the "p_store_id" parameter (when
// given) names it: a member never reads another store through a procedure.
std::string requireOwnStore(const CallContext &context, const char *procedure);

} // namespace orvek::backend::rpc
