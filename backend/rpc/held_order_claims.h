#pragma once

#include "backend/rpc/registry.h"

namespace orvek::backend::rpc {

// A held order is open on one terminal at a time: the signed-in session that
// made its row or claimed it (backend/rights/held_bill_rules.h). A claim lasts
// the lease; the terminal renews it by claiming again while the order is on
// its screen. No answer names a session or a terminal: only the member who
// holds the order and their name.

// "claim_held_order" {"p_held_order_id", "p_take_over"}: the caller's session
// takes one of its store's held orders to open it. One conditional update in
// the request's transaction: it takes an order nobody holds, one whose claim
// has lapsed, or one this session holds (a renewal). With "p_take_over" true it
// also takes an order another session holds when the order's restaurant table
// is locked by the caller's member and the caller may unlock tables
// ("pos.unlock_table"): the road of a table taken over on the board. Answers one
// row: "state" "claimed" (this session has it now), "taken" (another has it:
// "holder_member_id", "holder_name") or "gone" (no such held order in the
// store), and "lease_seconds".
CallResult claimHeldOrder(CallContext &ctx);

// "give_back_held_order" {"p_held_order_id"}: the caller's session lets go of
// a held order it holds, so another terminal may open it. Any member may give
// back what their session holds. Answers one row, "given_back" true when the
// session held it.
CallResult giveBackHeldOrder(CallContext &ctx);

// "held_orders_open_elsewhere" (reads only): the caller's store's active held
// orders that another session has open now, one row each: "held_order_id",
// "holder_member_id", "holder_name".
CallResult heldOrdersOpenElsewhere(CallContext &ctx);

} // namespace orvek::backend::rpc
