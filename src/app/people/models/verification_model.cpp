/*
 * Builds a VerificationModel from a parsed JSON answer, checking that the root is an object before
 * reading keys from it.
 */
#include "people/models/verification_model.h"

#include "core/utils/json_fields.h"

namespace orvek {

VerificationModel VerificationModel::fromJson(const nlohmann::ordered_json &json)
{
    using namespace jsonfield;
    const Json &o = requireObject(json, "the verification answer");
    VerificationModel model;
    model.message = text(o, "message");
    model.accessToken = text(o, "access_token");
    model.refreshToken = text(o, "refresh_token");
    // Without a user entry model.user stays empty; one that is present must itself be an object.
    if (const auto user = any(o, "user")) {
        const Json &u = requireObject(*user, "\"user\"");
        model.user = VerificationUser{text(u, "id"), text(u, "aud"), text(u, "role"), text(u, "email"), text(u, "phone")};
    }
    return model;
}

} // namespace orvek
