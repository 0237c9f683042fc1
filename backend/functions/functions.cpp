#include "backend/rpc/registry.h"

#include "backend/functions/create_bill_and_render.h"
#include "backend/functions/render_print_v2.h"

namespace orvek::backend::functions {

// Each server function lives in its own file and is listed here, e.g.
//   registry.add("login_with_pin", loginWithPin, /*anonymous=*/true);
void registerFunctions(rpc::Registry &registry)
{
    registry.add("create_bill_and_render", createBillAndRender);
    registry.add("render_print_v2", renderPrintV2);
}

} // namespace orvek::backend::functions
