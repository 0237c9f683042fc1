#include "backend/rights/refusal.h"

#include "backend/seed/seed_permissions.h"

namespace orvek::backend::rights {

namespace refusal_detail {

// The permissions by the labels the role editor shows ("Sales: final bill"): the
// member reads the message, and the owner grants by label.
std::string quotedLabels(const std::vector<std::string> &codes)
{
    std::string list;
    for (size_t i = 0; i < codes.size(); ++i) {
        if (i > 0)
            list += i + 1 == codes.size() ? " or " : ", ";
        list += "\"" + seed::permissionLabel(codes[i]) + "\"";
    }
    return list;
}

std::string joinedCodes(const std::vector<std::string> &codes)
{
    std::string list;
    for (const auto &code : codes)
        list += (list.empty() ? "" : ", ") + code;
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
    const std::string needed = rule.codes.size() == 1 ? "the permission " + refusal_detail::quotedLabels(rule.codes)
                                                      : "one of the permissions " + refusal_detail::quotedLabels(rule.codes);
    // The codes stay in the details, for whoever reads the answer rather than the screen.
    return ApiError(403, "42501", "Permission denied: your role needs " + needed + " to " + action,
                    "permission codes: " + refusal_detail::joinedCodes(rule.codes));
}

} // namespace orvek::backend::rights
