#pragma once

#include "backend/functions/bill_request.h"
#include "backend/rpc/registry.h"

namespace orvek::backend::functions {

// What the caller of "create_bill_and_render" must hold for the bill it asks
// for, checked before anything is written (each a variant of the function's
// declared rights, so a refusal names the permission):
//  - a sale: "sale"; a table's bill (restaurant billing): "final_bill";
//  - a discount a sale gives, or an edit raises: "discount";
//  - a customer a sale names, or an edit changes: "customer";
//  - changing a stored bill: "edit"; a refund: "refund" (which gives back the
//    bill's own discount and keeps its customer, so needs neither of those).
void requireBillRights(rpc::CallContext &context, const BillRequest &request);

} // namespace orvek::backend::functions
