/*
 * Provides the single shared event object, built on the first call.
 */
#include "restaurant/restaurant_events.h"

namespace orvek {

RestaurantEvents &RestaurantEvents::instance()
{
    static RestaurantEvents events;
    return events;
}

} // namespace orvek
