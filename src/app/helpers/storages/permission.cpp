#include "helpers/storages/permission.h"

namespace orvek {

using namespace jsonfields;

Permission Permission::fromJson(const Json &json)
{
    const Json &object = requireObject(json, "Permission");
    return Permission{optText(object, "permission_id"), optText(object, "code"),
                      optText(object, "name"), optBool(object, "allowed")};
}

Json Permission::toJson() const
{
    Json json = Json::object();
    json["permission_id"] = jsonfields::toJson(permissionId);
    json["code"] = jsonfields::toJson(code);
    json["name"] = jsonfields::toJson(name);
    json["allowed"] = jsonfields::toJson(allowed);
    return json;
}

} // namespace orvek
