#include "backend/rights/refusal.h"

namespace orvek::backend::rights {

namespace refusal_detail {

std::string quotedCodes(const std::vector<std::string> &codes)
{
    std::string list;
    for (size_t i = 0; i < codes.size(); ++i) {
        if (i > 0)
            list += i + 1 == codes.size() ? " or " : ", ";
        list += "\"" + codes[i] + "\"";
    }
    return list;
}

} // namespace refusal_detail

ApiError refusal(const std::string &reason)
{
    return ApiError(403, "42501", "Permission denied: " + reason);
}

ApiError refusal(const Rule &rule, const std::string &action)
{
    switch (rule.kind) {
    case Rule::Kind::Undeclared:
        return refusal("no access rights are declared to " + action);
    case Rule::Kind::Nobody:
        return refusal("nobody may " + action + " directly");
    case Rule::Kind::AnyMember:
        return refusal("only an active member of the store may " + action);
    case Rule::Kind::AnyOf:
        break;
    }
    const std::string needed = rule.codes.size() == 1 ? "the permission " + refusal_detail::quotedCodes(rule.codes)
                                                      : "one of the permissions " + refusal_detail::quotedCodes(rule.codes);
    return refusal("your role needs " + needed + " to " + action);
}

} // namespace orvek::backend::rights
