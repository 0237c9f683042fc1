/*
 * Converts role grants between JSON and StoreRolePermissionsModel under the same four keys in both
 * directions.
 */
#include "people/models/store_role_permissions_model.h"

namespace orvek {

using namespace jsonfield;

StoreRolePermissionsModel StoreRolePermissionsModel::fromJson(const Json &json)
{
    const Json &o = requireObject(json, "StoreRolePermissionsModel");
    // The order must match the struct's fields, as they are filled by position. The two ids are
    // both texts, so the compiler would not notice them exchanged.
    return StoreRolePermissionsModel{text(o, "store_role_id"), text(o, "permission_id"),
                                     boolean(o, "allowed"), dateTime(o, "created_at")};
}

Json StoreRolePermissionsModel::toJson() const
{
    Json json = Json::object();
    json["store_role_id"] = jsonfield::value(storeRoleId);
    json["permission_id"] = jsonfield::value(permissionId);
    json["allowed"] = jsonfield::value(allowed);
    json["created_at"] = jsonfield::value(createdAt);
    return json;
}

QList<StoreRolePermissionsModel> storeRolePermissionsModelFromJson(const QString &text)
{
    return parseModelList<StoreRolePermissionsModel>(text);
}

} // namespace orvek
