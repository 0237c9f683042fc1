#pragma once

#include "backend/rpc/registry.h"

namespace orvek::backend::functions {

// "create_bill_and_render": stores a sale, the edit of a stored bill or a
// refund with its lines and payments in one transaction, numbers it per store,
// files it under the open cash sequence and answers with the rendered receipt.
// A request carrying an "idempotency_key" already answered gets that answer
// again instead of a second bill; the same key with a different request is
// refused (422, "idempotency_key_mismatch").
rpc::CallResult createBillAndRender(rpc::CallContext &context);

} // namespace orvek::backend::functions
