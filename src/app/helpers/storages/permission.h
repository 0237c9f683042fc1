#pragma once

#include "helpers/utils/record_json.h"

#include <QList>
#include <QString>
#include <optional>

namespace orvek {

// One entry of the device's permission cache and of a store's permission list in
// the sign-in answer.
struct Permission
{
    std::optional<QString> permissionId;
    std::optional<QString> code;
    std::optional<QString> name;
    std::optional<bool> allowed;

    static Permission fromJson(const recordjson::Json &json);
    recordjson::Json toJson() const;
    bool operator==(const Permission &) const = default;
};

} // namespace orvek
