/*
 * Reads the answer to a store onboarding request into a record whose fields may each be absent.
 */
#include "modules/storedetails/models/onboard_new_store_model.h"

#include <stdexcept>

namespace orvek {

namespace {

// Absent and null both give nothing, so a present false stays distinct from no answer. Any T other
// than bool is read as a text.
template <typename T>
std::optional<T> field(const nlohmann::ordered_json &json, const char *key)
{
    const auto it = json.find(key);
    if (it == json.end() || it->is_null())
        return std::nullopt;
    // Must be decided at compile time: for bool, the branch returning a QString would not compile.
    if constexpr (std::is_same_v<T, bool>) {
        if (!it->is_boolean())
            throw std::invalid_argument(std::string("\"") + key + "\" is not a boolean");
        return it->get<bool>();
    } else {
        if (!it->is_string())
            throw std::invalid_argument(std::string("\"") + key + "\" is not a text");
        return QString::fromStdString(it->get<std::string>());
    }
}

} // namespace

OnboardNewStoreModel OnboardNewStoreModel::fromJson(const nlohmann::ordered_json &json)
{
    if (!json.is_object())
        throw std::invalid_argument("the onboarding answer is not an object");
    // Matched to the fields by position and read left to right, so with several bad fields the
    // first one here raises the error.
    return {field<QString>(json, "message"),      field<QString>(json, "store_id"),
            field<QString>(json, "user_id"),      field<bool>(json, "password_set"),
            field<bool>(json, "phone_set"),       field<bool>(json, "owner_member_created"),
            field<QString>(json, "mobile_number")};
}

} // namespace orvek
