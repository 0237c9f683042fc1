#pragma once

#include "json/ordered_json_fwd.h"

#include <QString>
#include <optional>

namespace orvek {

// One entry of the member's permission cache and of a store's permission list in
// the sign-in answer.
struct Permission
{
    std::optional<QString> permissionId;
    std::optional<QString> code;
    std::optional<QString> name;
    std::optional<bool> allowed;

    // Throws ModelFormatError when a key holds a value of another type.
    static Permission fromJson(const nlohmann::ordered_json &object);
    nlohmann::ordered_json toJson() const;

    bool operator==(const Permission &) const = default;
};

} // namespace orvek
