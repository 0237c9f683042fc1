/*
 * Reads and writes the optional texts and booleans of JSON objects. Both readers go through field,
 * which treats a missing key and null alike, and leave through wrongType when the value has
 * another type. The writers turn nullopt into null, so a key that was missing is written back as
 * an explicit null.
 */
#include "helpers/storages/json_fields.h"

namespace orvek {

namespace {

const nlohmann::ordered_json *field(const nlohmann::ordered_json &object, const char *key)
{
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

[[noreturn]] void wrongType(const char *key, const char *expected, const nlohmann::ordered_json &value)
{
    // A number under "code" gives the message: "code" must be a string or null, not number.
    throw std::invalid_argument(std::string("\"") + key + "\" must be " + expected + " or null, not "
                                + value.type_name());
}

} // namespace

std::optional<QString> optionalText(const nlohmann::ordered_json &object, const char *key)
{
    const auto *value = field(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        wrongType(key, "a string", *value);
    return QString::fromStdString(value->get<std::string>());
}

std::optional<bool> optionalBool(const nlohmann::ordered_json &object, const char *key)
{
    const auto *value = field(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_boolean())
        wrongType(key, "a boolean", *value);
    return value->get<bool>();
}

nlohmann::ordered_json textOrNull(const std::optional<QString> &value)
{
    return value ? nlohmann::ordered_json(value->toStdString()) : nlohmann::ordered_json(nullptr);
}

nlohmann::ordered_json boolOrNull(const std::optional<bool> &value)
{
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

} // namespace orvek
