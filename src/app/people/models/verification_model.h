#pragma once

#include "json/ordered_json_fwd.h"

#include <QString>
#include <optional>

namespace orvek {

// The answer of a one-time-code check: the session it opened and its user.
struct VerificationUser
{
    std::optional<QString> id;
    std::optional<QString> aud;
    std::optional<QString> role;
    std::optional<QString> email;
    std::optional<QString> phone;
};

struct VerificationModel
{
    std::optional<QString> message;
    std::optional<QString> accessToken;
    std::optional<QString> refreshToken;
    std::optional<VerificationUser> user;

    // Throws ModelFormatError when a known key holds a value of another kind.
    static VerificationModel fromJson(const nlohmann::ordered_json &json);
};

} // namespace orvek
