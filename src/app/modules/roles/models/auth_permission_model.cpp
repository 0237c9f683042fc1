/*
 * Converts permission records to and from JSON, with fromJson and toJson using the same five keys
 * so that a record can make the round trip.
 */
#include "modules/roles/models/auth_permission_model.h"

namespace orvek {

using namespace recordjson;

AuthPermissionModel AuthPermissionModel::fromJson(const Json &json)
{
    const Json &o = requireObject(json, "AuthPermissionModel");
    // The values are matched to the fields by position, so this order must follow the declaration;
    // two swapped texts would still compile.
    return AuthPermissionModel{optText(o, "id"), optText(o, "code"), optText(o, "name"),
                               optText(o, "description"), optDateTime(o, "created_at")};
}

Json AuthPermissionModel::toJson() const
{
    Json json = Json::object();
    // Qualified because the plain name would find this member function, which takes no argument.
    json["id"] = recordjson::toJson(id);
    json["code"] = recordjson::toJson(code);
    json["name"] = recordjson::toJson(name);
    json["description"] = recordjson::toJson(description);
    json["created_at"] = recordjson::toJson(createdAt);
    return json;
}

QList<AuthPermissionModel> authPermissionModelFromJson(const QString &text)
{
    return recordListFromText<AuthPermissionModel>(text);
}

} // namespace orvek
