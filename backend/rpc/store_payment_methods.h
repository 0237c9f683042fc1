#pragma once

#include "backend/rpc/registry.h"

namespace orvek::backend::rpc {

// "get_store_sale_payment_methods" / "get_store_refund_payment_methods": the
// caller's store's enabled methods for a sale or a refund, joined with the
// catalogue, in display order. Parameter "p_store_id" must name the caller's store.
CallResult storeSalePaymentMethods(CallContext &context);
CallResult storeRefundPaymentMethods(CallContext &context);

} // namespace orvek::backend::rpc
