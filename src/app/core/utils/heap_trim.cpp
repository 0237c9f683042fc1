/*
 * Queues one glibc heap trim on the event loop, and does nothing where glibc is not used.
 */
#include "core/utils/heap_trim.h"

#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace orvek {

void trimHeapWhenIdle()
{
#if defined(__GLIBC__)
    static bool pending = false;
    if (pending)
        return;
    pending = true;
    QTimer::singleShot(0, [] {
        // Reset so that a later call can queue another pass.
        pending = false;
        malloc_trim(0);
    });
#endif
}

} // namespace orvek
