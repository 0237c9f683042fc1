#include "modules/roles/models/auth_permission_model.h"

namespace orvek {

using namespace jsonfields;

AuthPermissionModel AuthPermissionModel::fromJson(const Json &json)
{
    const Json &o = requireObject(json, "AuthPermissionModel");
    return AuthPermissionModel{optText(o, "id"), optText(o, "code"), optText(o, "name"),
                               optText(o, "description"), optDateTime(o, "created_at")};
}

Json AuthPermissionModel::toJson() const
{
    Json json = Json::object();
    json["id"] = jsonfields::toJson(id);
    json["code"] = jsonfields::toJson(code);
    json["name"] = jsonfields::toJson(name);
    json["description"] = jsonfields::toJson(description);
    json["created_at"] = jsonfields::toJson(createdAt);
    return json;
}

QList<AuthPermissionModel> authPermissionModelFromJson(const QString &text)
{
    return recordListFromText<AuthPermissionModel>(text);
}

} // namespace orvek
