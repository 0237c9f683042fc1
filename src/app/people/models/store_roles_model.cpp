/*
 * Converts store roles to and from JSON, and tells the default roles from those made in the store
 * by looking at the linked role id first and the code second.
 */
#include "people/models/store_roles_model.h"

namespace orvek {

// With id "a", an auth_role_id of "b" makes a default role, while "a" leaves the decision to the
// code.
bool StoreRolesModel::isDefaultRole() const
{
    // The role editor saves a role with its own id as "auth_role_id": that binds it
    // to nothing.
    if (authRoleId && !authRoleId->isEmpty() && authRoleId != id)
        return true;
    // An unset code equals neither text and gives false; the match is case-sensitive.
    return code == QStringLiteral("owner") || code == QStringLiteral("cashier");
}

StoreRolesModel StoreRolesModel::fromJson(const Json &json)
{
    using namespace jsonfield;
    const Json &o = requireObject(json, "StoreRolesModel");
    return StoreRolesModel{text(o, "id"),   text(o, "store_id"),    text(o, "auth_role_id"),   text(o, "code"),
                           text(o, "name"), text(o, "description"), dateTime(o, "created_at")};
}

Json StoreRolesModel::toJson() const
{
    using jsonfield::value;
    return Json{{"id", value(id)},     {"store_id", value(storeId)},       {"auth_role_id", value(authRoleId)},
                {"code", value(code)}, {"name", value(name)},              {"description", value(description)},
                {"created_at", value(createdAt)}};
}

QList<StoreRolesModel> storeRolesModelFromJson(const std::string &text)
{
    return parseModelList<StoreRolesModel>(text);
}

} // namespace orvek
