#pragma once

#include "json/ordered_json_fwd.h"

#include <QString>
#include <optional>

namespace orvek {

// The answer of "onboard_new_store".
struct OnboardNewStoreModel
{
    std::optional<QString> message;
    std::optional<QString> storeId;
    std::optional<QString> userId;
    std::optional<bool> passwordSet;
    std::optional<bool> phoneSet;
    std::optional<bool> ownerMemberCreated;
    std::optional<QString> mobileNumber;

    // Throws ModelFormatError for a body that is no object or a field of the wrong kind.
    static OnboardNewStoreModel fromJson(const nlohmann::ordered_json &json);
};

} // namespace orvek
