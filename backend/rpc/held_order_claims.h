#pragma once

#include "backend/rpc/registry.h"

namespace orvek::backend::rpc {

// "claim_held_order" {"p_held_order_id", "p_device"}: the terminal named by
// "p_device" takes one of the caller's store's held orders to open it. One
// conditional update in the request's transaction: it takes a row nobody
// holds, one this terminal already holds, or one of a restaurant table whose
// lock this terminal holds (taking a table over takes its orders with it).
// Answers one row: "state" "claimed" (this terminal has it now), "taken"
// (another terminal has it: "holder_device", "holder_member_id",
// "holder_name") or "gone" (no such held order in the store).
CallResult claimHeldOrder(CallContext &ctx);

// "give_back_held_order" {"p_held_order_id", "p_device"}: the terminal lets go
// of a held order it holds, so another may open it. Answers one row,
// "given_back" true when this terminal held it.
CallResult giveBackHeldOrder(CallContext &ctx);

} // namespace orvek::backend::rpc
