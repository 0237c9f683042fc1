#pragma once

#include "json/ordered_json.h"

#include <stdexcept>
#include <string_view>

// How deep JSON from outside may nest before anything parses or walks it.
// dump(), copies, comparisons and our own walkers recurse once per level, so a
// value nested tens of thousands of levels deep would exhaust the stack; the
// text is measured first, without recursion, and refused past the limit. This
// sits in the printing library because it is the lowest one that both the app
// and the local backend link, and layout documents are walked here too.
namespace orvek::json_limits {

// Arrays and objects count one level each: [] is 1 deep, [[]] is 2, a scalar 0.
inline constexpr int kMaxDepth = 128;

class TooDeep : public std::runtime_error
{
public:
    TooDeep();
};

// Whether the text's arrays and objects nest deeper than kMaxDepth; brackets
// inside strings do not count. Linear; malformed text is measured all the same.
bool nestsTooDeep(std::string_view text);

// The parsed value; a discarded value when the text is not JSON. Throws TooDeep.
nlohmann::ordered_json parse(std::string_view text);

// For a value that is already in memory. Throws TooDeep.
void checkDepth(const nlohmann::ordered_json &value);

} // namespace orvek::json_limits
