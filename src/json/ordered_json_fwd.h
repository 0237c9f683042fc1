#pragma once

// For headers that only name the JSON type (references, return types); a source file that
// builds or reads JSON includes ordered_json.h.
#include <nlohmann/json_fwd.hpp>

namespace orvek {
using Json = nlohmann::ordered_json;
} // namespace orvek
