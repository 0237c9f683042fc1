#pragma once

#include "json/ordered_json_fwd.h"

#include <string>

namespace orvek {

// The text under `key` of an object; empty when the value is not an object, the key is
// missing or its value is not a string. Rows and request bodies are read this way.
std::string jsonString(const Json &object, const char *key);

// A column that holds JSON as text is parsed; anything else is already JSON and is returned
// as it is. Text that does not parse reads as null, so one bad row spoils nothing else.
Json parsedJsonText(const Json &raw);

} // namespace orvek
