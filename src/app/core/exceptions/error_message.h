#pragma once

#include "json/ordered_json_fwd.h"

#include <QString>
#include <optional>

namespace orvek {

// The "message" of a backend's error body (a refused call's details, an answer that
// says why it failed) when the body is an object whose "message" is a text; nothing
// for any other body.
std::optional<QString> errorBodyMessage(const Json &body);

} // namespace orvek
