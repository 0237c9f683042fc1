#pragma once

namespace orvek {

// Hands the pages of freed heap memory back to the system once the event loop has run
// what is queued now. After a large load (a catalogue of 100,000 products) the memory
// of its answer and of its parsing is freed, but the allocator keeps most of it mapped
// because small live blocks sit above it; this gives it back. Calls made before it ran
// are served by the one pass.
void trimHeapWhenIdle();

} // namespace orvek
