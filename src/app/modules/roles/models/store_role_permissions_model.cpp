/*
 * Converts the rows that link a store role to a permission, with an allowed flag and a creation
 * time, to and from JSON under the same four keys.
 */
#include "modules/roles/models/store_role_permissions_model.h"

namespace orvek {

using namespace recordjson;

StoreRolePermissionsModel StoreRolePermissionsModel::fromJson(const Json &json)
{
    const Json &o = requireObject(json, "StoreRolePermissionsModel");
    // Filled by position: the two ids come first and in this order, and exchanging them would
    // compile unnoticed.
    return StoreRolePermissionsModel{optText(o, "store_role_id"), optText(o, "permission_id"),
                                     optBool(o, "allowed"), optDateTime(o, "created_at")};
}

Json StoreRolePermissionsModel::toJson() const
{
    Json json = Json::object();
    // The namespace is needed here, since the member toJson hides the free functions of that name.
    json["store_role_id"] = recordjson::toJson(storeRoleId);
    json["permission_id"] = recordjson::toJson(permissionId);
    json["allowed"] = recordjson::toJson(allowed);
    json["created_at"] = recordjson::toJson(createdAt);
    return json;
}

QList<StoreRolePermissionsModel> storeRolePermissionsModelFromJson(const QString &text)
{
    return recordListFromText<StoreRolePermissionsModel>(text);
}

} // namespace orvek
