/*
 * Turns the onboarding answer into a struct of optionals once requireObject has accepted the body;
 * the values are positional, so their order must match the member declarations.
 */
#include "store/models/onboard_new_store_model.h"

#include "core/utils/json_fields.h"

namespace orvek {

OnboardNewStoreModel OnboardNewStoreModel::fromJson(const nlohmann::ordered_json &json)
{
    using namespace jsonfield;
    const Json &o = requireObject(json, "the onboarding answer");
    return {text(o, "message"),      text(o, "store_id"),
            text(o, "user_id"),      boolean(o, "password_set"),
            boolean(o, "phone_set"), boolean(o, "owner_member_created"),
            text(o, "mobile_number")};
}

} // namespace orvek
