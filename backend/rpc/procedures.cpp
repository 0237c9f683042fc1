#include "backend/rpc/registry.h"

#include "backend/rpc/api_get_print_payload.h"
#include "backend/rpc/cash_sequence_summary.h"

namespace orvek::backend::rpc {

// Each procedure lives in its own file and is listed here, e.g.
//   registry.add("next_order_number", nextOrderNumber);
void registerProcedures(Registry &registry)
{
    registry.add("rpc_cash_sequence_summary", cashSequenceSummary);
    registry.add("api_get_print_payload", apiGetPrintPayload);
}

} // namespace orvek::backend::rpc
