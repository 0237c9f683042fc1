#pragma once

#include "backend/rpc/registry.h"

namespace orvek::backend::functions {

// "render_print_v2": prints a payload of "api_get_print_payload" ({"kind",
// "data"}) with the caller's store layout for that kind into ESC/POS.
rpc::CallResult renderPrintV2(rpc::CallContext &context);

} // namespace orvek::backend::functions
