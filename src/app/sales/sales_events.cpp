/*
 * Gives emitters and listeners of billSaved one shared object, built on first use.
 */
#include "sales/sales_events.h"

namespace orvek {

SalesEvents &SalesEvents::instance()
{
    static SalesEvents events;
    return events;
}

} // namespace orvek
