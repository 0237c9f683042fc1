/*
 * Emits the template instantiations that the header declares extern for other units.
 */
#include "json/ordered_json.h"

ORVEK_JSON_INSTANCES(template)
