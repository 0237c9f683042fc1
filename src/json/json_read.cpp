/*
 * Reads loosely shaped JSON, falling back to empty or null values.
 */
#include "json/json_read.h"

#include "json/ordered_json.h"

namespace orvek {

std::string jsonString(const Json &object, const char *key)
{
    if (!object.is_object())
        return {};
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

Json parsedJsonText(const Json &raw)
{
    if (!raw.is_string())
        return raw;
    // With exceptions off, a syntax error yields a discarded value, which must not reach callers.
    Json parsed = Json::parse(raw.get<std::string>(), nullptr, false);
    return parsed.is_discarded() ? Json() : parsed;
}

} // namespace orvek
