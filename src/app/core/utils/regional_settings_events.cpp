/*
 * Holds the one shared announcer, built on the first instance() call.
 */
#include "core/utils/regional_settings_events.h"

namespace orvek {

RegionalSettingsEvents &RegionalSettingsEvents::instance()
{
    static RegionalSettingsEvents events;
    return events;
}

} // namespace orvek
