#pragma once

#include "backend/rpc/registry.h"

namespace orvek::backend::rpc {

// "rpc_cash_x_report" (p_sequence_id, p_device_id): records an X report of an
// open sequence of the caller's store with the amounts expected at that moment
// ("cash_x_reports") and answers {"at", "opened_at", "sequence_no",
// "expected_card", "expected_cash", "expected_other", "x_reports_taken"}.
// A closed sequence is refused (409 "cash_sequence_already_closed").
CallResult cashXReport(CallContext &context);

} // namespace orvek::backend::rpc
