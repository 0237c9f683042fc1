#include "printing/json_limits.h"

#include <string>
#include <utility>
#include <vector>

namespace orvek::json_limits {

TooDeep::TooDeep()
    : std::runtime_error("JSON nested too deeply (more than " + std::to_string(kMaxDepth) + " levels)")
{
}

bool nestsTooDeep(std::string_view text)
{
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            if (++depth > kMaxDepth)
                return true;
            break;
        case ']':
        case '}':
            if (depth > 0)
                --depth;
            break;
        default:
            break;
        }
    }
    return false;
}

nlohmann::ordered_json parse(std::string_view text)
{
    if (nestsTooDeep(text))
        throw TooDeep();
    return nlohmann::ordered_json::parse(text.data(), text.data() + text.size(), nullptr, false);
}

void checkDepth(const nlohmann::ordered_json &value)
{
    std::vector<std::pair<const nlohmann::ordered_json *, int>> pending{{&value, 0}};
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        if (!node->is_structured())
            continue;
        if (depth + 1 > kMaxDepth)
            throw TooDeep();
        for (const auto &child : *node)
            pending.emplace_back(&child, depth + 1);
    }
}

} // namespace orvek::json_limits
