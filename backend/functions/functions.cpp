#include "backend/rpc/registry.h"

namespace orvek::backend::functions {

// Each server function lives in its own file and is listed here, e.g.
//   registry.add("login_with_pin", loginWithPin, /*anonymous=*/true);
void registerFunctions(rpc::Registry &registry)
{
    (void)registry;
}

} // namespace orvek::backend::functions
