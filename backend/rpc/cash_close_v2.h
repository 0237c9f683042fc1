#pragma once

#include "backend/rpc/registry.h"

namespace orvek::backend::rpc {

// "rpc_cash_close_v2": closes an open cash sequence of the caller's store.
// p_declared_methods [{"method_id", "code", "declared_amount"}] (each method a
// method of the sequence, once, its amount finite and at least 0), p_counts
// [{"denom_value", "qty"}] (a value above 0, a whole quantity from 0),
// p_is_blind, p_notes, p_closing_terminal. A bad request is 400 and stores
// nothing. The expected amounts are figured here, never taken from the client.
// The close is one conditional update, so of two terminals closing the same
// sequence one wins and the other gets 409 "cash_sequence_already_closed".
// Keeps the declarations, counts and the summary as it stood
// ("cash_sequence_closes"), which answers for the sequence from then on.
CallResult cashCloseV2(CallContext &context);

} // namespace orvek::backend::rpc
