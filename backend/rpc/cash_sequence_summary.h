#pragma once

#include "backend/rpc/cash_figures.h"
#include "backend/rpc/registry.h"

namespace orvek::backend::rpc {

// "rpc_cash_sequence_summary": the figures of one cash sequence of the caller's
// store, p_sequence_id naming it, or null for the latest open one (opened now
// when the store has none open). "by_method" holds a row per store payment
// method and per method met in the payments, then a "TOTAL" row; amounts are
// summed in cents. A closed sequence answers with what its close recorded.
CallResult cashSequenceSummary(CallContext &context);

// The store's latest open sequence (a raw row), opening the next one, in the
// store's active drawer, when none is open.
nlohmann::ordered_json latestOpenSequence(CallContext &context);

// The caller's sequence with that id (a raw row); 400 "Cash sequence not found" else.
nlohmann::ordered_json ownSequence(CallContext &context, const std::string &sequenceId);

// The summary of a sequence row: a closed one's recorded summary, else figured now.
nlohmann::ordered_json sequenceSummary(db::Database &db, const nlohmann::ordered_json &sequence);

// The summary figured from these method figures, with these declarations (method
// id to cents) when the sequence is closed.
nlohmann::ordered_json liveSummary(db::Database &db, const nlohmann::ordered_json &sequence,
                                   const std::vector<MethodFigures> &methods, const std::map<std::string, Cents> &declared);

} // namespace orvek::backend::rpc
