#include "helpers/storages/permission.h"

namespace orvek {

using namespace recordjson;

Permission Permission::fromJson(const Json &json)
{
    const Json &object = requireObject(json, "Permission");
    return Permission{optText(object, "permission_id"), optText(object, "code"),
                      optText(object, "name"), optBool(object, "allowed")};
}

Json Permission::toJson() const
{
    Json json = Json::object();
    json["permission_id"] = recordjson::toJson(permissionId);
    json["code"] = recordjson::toJson(code);
    json["name"] = recordjson::toJson(name);
    json["allowed"] = recordjson::toJson(allowed);
    return json;
}

} // namespace orvek
