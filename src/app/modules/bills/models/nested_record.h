#pragma once

#include "helpers/utils/json_fields.h"

namespace orvek::jsonrecord {

// A nested object read by its record's fromJson; absent or null gives nothing,
// anything but an object fails the read.
template<class T>
std::optional<T> read(const Json &object, const char *key)
{
    const auto value = jsonfield::any(object, key);
    if (!value)
        return std::nullopt;
    return T::fromJson(jsonfield::requireObject(*value, key));
}

// The record's own map, or null.
template<class T>
Json write(const std::optional<T> &value)
{
    return value ? value->toJson() : Json();
}

} // namespace orvek::jsonrecord
