#include "backend/rpc/registry.h"

namespace orvek::backend::rpc {

// Each procedure lives in its own file and is listed here, e.g.
//   registry.add("next_order_number", nextOrderNumber);
void registerProcedures(Registry &registry)
{
    (void)registry;
}

} // namespace orvek::backend::rpc
