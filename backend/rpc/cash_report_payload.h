#pragma once

#include "backend/rpc/registry.h"

namespace orvek::backend::rpc {

// The print payload of a cash report of the caller's store ({"sequence_id"} in
// the identifiers): "xreport" for any sequence (figures of the moment while it
// is open), "zreport" only for a closed one (409 "cash_sequence_not_closed"
// else), both from the summary the sequence answers with.
nlohmann::ordered_json cashReportPayload(CallContext &context, const std::string &kind,
                                         const nlohmann::ordered_json &identifiers);

} // namespace orvek::backend::rpc
