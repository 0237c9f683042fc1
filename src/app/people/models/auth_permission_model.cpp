/*
 * Converts catalogue permissions between JSON and AuthPermissionModel, using the same five keys in
 * both directions.
 */
#include "people/models/auth_permission_model.h"

namespace orvek {

using namespace jsonfield;

AuthPermissionModel AuthPermissionModel::fromJson(const Json &json)
{
    const Json &o = requireObject(json, "AuthPermissionModel");
    // The values are matched to the fields by position, so this order must follow the struct's
    // declaration. Swapping two texts would still compile and put them in the wrong fields.
    return AuthPermissionModel{text(o, "id"), text(o, "code"), text(o, "name"),
                               text(o, "description"), dateTime(o, "created_at")};
}

Json AuthPermissionModel::toJson() const
{
    Json json = Json::object();
    json["id"] = jsonfield::value(id);
    json["code"] = jsonfield::value(code);
    json["name"] = jsonfield::value(name);
    json["description"] = jsonfield::value(description);
    json["created_at"] = jsonfield::value(createdAt);
    return json;
}

QList<AuthPermissionModel> authPermissionModelFromJson(const QString &text)
{
    return parseModelList<AuthPermissionModel>(text);
}

} // namespace orvek
