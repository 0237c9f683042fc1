/*
 * Hands out the one shared object whose signals announce catalogue changes, built on the first
 * call.
 */
#include "catalogue/catalogue_events.h"

namespace orvek {

CatalogueEvents &CatalogueEvents::instance()
{
    static CatalogueEvents events;
    return events;
}

} // namespace orvek
