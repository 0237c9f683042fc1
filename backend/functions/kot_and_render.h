#pragma once

#include "backend/rpc/registry.h"

namespace orvek::backend::functions {

// "kot_and_render": the kitchen order ticket of a held order. Reads the held
// order of the caller's store, takes the lines the kitchen has not seen (status
// "notSent") and the cancellations it has not seen ("cancelled"), leaves out the
// lines not sent to the kitchen, and renders one ticket per kitchen printer
// (the line's printer numbers, else its product's, else printer 1) from the
// store's "kot" layout. Records the ticket and answers the print jobs; the held
// order itself is left to the client, which marks its lines.
rpc::CallResult kotAndRender(rpc::CallContext &context);

} // namespace orvek::backend::functions
