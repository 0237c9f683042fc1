#pragma once

#include "backend/rpc/registry.h"

namespace orvek::backend::rpc {

// "api_get_print_payload": assembles what "render_print_v2" prints for a kind
// of document from the caller's identifiers (p_identifiers, a JSON text).
// Kinds: "guest_bill", "xreport" and "zreport" (cash reports, {"sequence_id"}).
CallResult apiGetPrintPayload(CallContext &context);

} // namespace orvek::backend::rpc
