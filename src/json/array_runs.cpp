#include "json/array_runs.h"

namespace orvek {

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
    bool inString = false, escaped = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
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
    if (at == text.size())
        return {};
    runs.push_back({text.substr(runStart, at - runStart), commas + 1});
    for (++at; at < text.size(); ++at)
        if (!isJsonBlank(text[at]))
            return {};
    return runs;
}

} // namespace orvek
