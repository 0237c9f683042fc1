#pragma once

#include "json/ordered_json.h"

#include <string>

namespace orvek::backend::rest {

// Postgres' jsonb containment (@>): every key of an object and every element
// of an array on the right is found on the left, recursively; scalars are
// equal (numbers by value); at the top, an array contains a scalar it holds.
bool jsonContains(const nlohmann::ordered_json &container, const nlohmann::ordered_json &contained);

// Overlap (&&): the two arrays share at least one element; anything that is
// not an array counts as an array of itself.
bool jsonOverlaps(const nlohmann::ordered_json &left, const nlohmann::ordered_json &right);

// The operand of cs, cd and ov: JSON text, or a Postgres array literal such as
// {a,"b c",3} (how clients write a list) read as a JSON array. Throws ApiError
// (400, 22P02) for anything else.
nlohmann::ordered_json containmentOperand(const std::string &text);

} // namespace orvek::backend::rest
