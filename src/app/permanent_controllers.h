#pragma once

namespace orvek {

// Registers the application-wide controllers, which live for the whole run, in
// their start-up order. Their initialisation hooks start loading what they keep.
void registerPermanentControllers();

} // namespace orvek
