#pragma once

#include "backend/rpc/registry.h"

namespace orvek::backend::functions {

// "render_bill_by_id" {"bill_id"}: the caller's stored bill, its lines and its
// payments printed again with the layout and code that printed them when the
// bill was made, so a reprint matches the first receipt. Answers {"ok",
// "bill_id", "width_chars", "preview", "base64"}; an unknown bill, or one of
// another store, is 404 "bill_not_found". A refund whose original bill is gone
// still prints, without the original's number.
rpc::CallResult renderBillById(rpc::CallContext &context);

} // namespace orvek::backend::functions
