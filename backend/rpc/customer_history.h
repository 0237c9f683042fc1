#pragma once

#include "backend/rpc/registry.h"

namespace orvek::backend::rpc {

// "rpc_customer_bill_history": the store's live bills (sales and refunds) of
// the customer "p_customer_id", newest first, "p_limit" rows (1 to 100, 20 when
// absent) from "p_offset" (0 or more). Each row: "row_type" "bill",
// "event_time", "bill_id", "invoice_number", "reference_no" (the order number),
// "transaction_type", "bill_label", "grand_total", "subtotal", "total_tax",
// "total_discount", "bill_discount", "paid_amount" (the sum of the payments),
// "payment_methods" (their names joined with ", "), "notes", "terminal_name",
// "refund_of_bill_id", "customer_id", "customer_name". An empty customer id
// answers [] (never the bills without a customer).
CallResult customerBillHistory(CallContext &context);

// "rpc_customer_loyalty_history": the customer's points movements, newest
// first, with the same paging. Each row: "row_type" "loyalty", "event_time",
// "loyalty_txn_id", "membership_id", "bill_id", "related_bill_id",
// "invoice_number", "related_invoice_number", "txn_type", "entry_type",
// "points" (the points moved), "points_in", "points_out", "amount", "note",
// "balance_after", "customer_id", "customer_name".
CallResult customerLoyaltyHistory(CallContext &context);

} // namespace orvek::backend::rpc
