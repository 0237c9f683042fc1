#pragma once

#include "json/ordered_json.h"

#include <optional>
#include <string>
#include <vector>

namespace orvek::backend::rest {

struct ArrayElement
{
    std::string text;
    bool quoted = false;
};

// The text without the ASCII blanks around it, as filter values and array
// elements are read.
std::string trimmedBlanks(const std::string &text);

// A one-dimensional Postgres array literal: {a, "b c", 3}. Unquoted elements
// are trimmed; quoted ones keep their blanks and take backslash escapes.
// Nothing when the text is not such a literal (no braces, nested braces,
// unbalanced quotes).
std::optional<std::vector<ArrayElement>> parseArrayLiteral(const std::string &text);

// An unquoted element as JSON: a number, true, false or null when it reads as
// one (null case-insensitively, as NULL), else the text.
nlohmann::ordered_json arrayElementValue(const std::string &text);

} // namespace orvek::backend::rest
