#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace orvek {

// A run of elements of a top-level JSON array, with the elements it holds counted.
struct JsonArrayRun
{
    std::string_view elements; // without the commas around them
    std::size_t count = 0;
};

// The text of a top-level array cut into runs of whole elements, each about
// pieceBytes long, at the commas between elements, so that the runs can be read
// side by side. Nothing when the text is not plainly one array, opened by "[" and
// closed by "]" (a reader then reads it at once, which says what is wrong with it).
std::vector<JsonArrayRun> jsonArrayRuns(std::string_view text, std::size_t pieceBytes);

// Blank between JSON tokens.
inline bool isJsonBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace orvek
