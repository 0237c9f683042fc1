/*
 * Builds the shared StoreEvents object on the first call to instance().
 */
#include "store/store_events.h"

namespace orvek {

StoreEvents &StoreEvents::instance()
{
    static StoreEvents events;
    return events;
}

} // namespace orvek
