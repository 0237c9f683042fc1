#pragma once

#include "backend/rpc/registry.h"

namespace orvek::backend::rpc {

// "rpc_cash_sequence_summary": the figures of one cash sequence of the caller's
// store, p_sequence_id naming it, or null for the latest open one (opened now
// when the store has none open).
CallResult cashSequenceSummary(CallContext &context);

// The store's latest open sequence (a raw row), opening the next one when none is open.
nlohmann::ordered_json latestOpenSequence(CallContext &context);

} // namespace orvek::backend::rpc
