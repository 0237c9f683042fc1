#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

namespace orvek {

// Field readers for records stored as JSON objects: a missing key or null reads as
// nullopt, a value of another type throws std::invalid_argument naming the key.
std::optional<QString> optionalText(const nlohmann::ordered_json &object, const char *key);
std::optional<bool> optionalBool(const nlohmann::ordered_json &object, const char *key);

nlohmann::ordered_json textOrNull(const std::optional<QString> &value);
nlohmann::ordered_json boolOrNull(const std::optional<bool> &value);

} // namespace orvek
