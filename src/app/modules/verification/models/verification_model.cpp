/*
 * Builds a VerificationModel from a JSON answer, checking types on the way. A missing key and an
 * explicit null both end as an unset field, while a value of the wrong type throws
 * std::invalid_argument, so a caller must handle both outcomes.
 */
#include "modules/verification/models/verification_model.h"

#include <stdexcept>

namespace orvek {

namespace {

std::optional<QString> optionalText(const nlohmann::ordered_json &json, const char *key)
{
    const auto it = json.find(key);
    if (it == json.end() || it->is_null())
        return std::nullopt;
    // Nothing is converted: {"message": 5} throws with the key in the error text.
    if (!it->is_string())
        throw std::invalid_argument(std::string("\"") + key + "\" is not a text");
    return QString::fromStdString(it->get<std::string>());
}

} // namespace

VerificationModel VerificationModel::fromJson(const nlohmann::ordered_json &json)
{
    if (!json.is_object())
        throw std::invalid_argument("the verification answer is not an object");
    VerificationModel model;
    model.message = optionalText(json, "message");
    model.accessToken = optionalText(json, "access_token");
    model.refreshToken = optionalText(json, "refresh_token");
    const auto user = json.find("user");
    // An empty object {} passes and gives a user with all five fields unset.
    if (user != json.end() && !user->is_null()) {
        if (!user->is_object())
            throw std::invalid_argument("\"user\" is not an object");
        model.user = VerificationUser{optionalText(*user, "id"), optionalText(*user, "aud"), optionalText(*user, "role"),
                                      optionalText(*user, "email"), optionalText(*user, "phone")};
    }
    return model;
}

} // namespace orvek
