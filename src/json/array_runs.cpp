#include "json/array_runs.h"

#include <cstring>

namespace orvek {

namespace {

// Where the string that opens before `at` closes: its closing quote, or the
// end of the text. Strings are most of an answer's bytes, so the quotes are
// looked for a block at a time, and a quote after an odd number of
// backslashes is one of the string's own.
std::size_t closingQuote(std::string_view text, std::size_t at)
{
    for (;;) {
        const void *found = std::memchr(text.data() + at, '"', text.size() - at);
        if (!found)
            return text.size();
        const std::size_t quote = std::size_t(static_cast<const char *>(found) - text.data());
        std::size_t backslashes = 0;
        while (quote - backslashes > at && text[quote - backslashes - 1] == '\\')
            ++backslashes;
        if (backslashes % 2 == 0)
            return quote;
        at = quote + 1;
    }
}

} // namespace

std::vector<JsonArrayRun> jsonArrayRuns(std::string_view text, std::size_t pieceBytes)
{
    std::size_t at = 0;
    while (at < text.size() && isJsonBlank(text[at]))
        ++at;
    if (at == text.size() || text[at] != '[')
        return {};
    std::vector<JsonArrayRun> runs;
    std::size_t runStart = ++at, commas = 0;
    int depth = 1;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '"') {
            at = closingQuote(text, at + 1);
            if (at == text.size())
                break;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (--depth == 0)
                break;
        } else if (c == ',' && depth == 1) {
            if (at - runStart >= pieceBytes) {
                runs.push_back({text.substr(runStart, at - runStart), commas + 1});
                runStart = at + 1;
                commas = 0;
            } else {
                ++commas;
            }
        }
    }
    // Each run is read as a whole, brackets and all, but the one that closes the list
    // is in none of them: a list closed by "}" ("[{},{}}") is not a list.
    if (at == text.size() || text[at] != ']')
        return {};
    runs.push_back({text.substr(runStart, at - runStart), commas + 1});
    for (++at; at < text.size(); ++at)
        if (!isJsonBlank(text[at]))
            return {};
    return runs;
}

} // namespace orvek
