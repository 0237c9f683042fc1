/*
 * Maps a permission entry to and from a JSON object, with the same four keys in both directions,
 * so a key renamed in one must be renamed in the other.
 */
#include "core/storages/permission.h"

#include "core/utils/json_fields.h"

namespace orvek {

Permission Permission::fromJson(const nlohmann::ordered_json &object)
{
    return Permission{jsonfield::text(object, "permission_id"), jsonfield::text(object, "code"), jsonfield::text(object, "name"),
        jsonfield::boolean(object, "allowed")};
}

nlohmann::ordered_json Permission::toJson() const
{
    return nlohmann::ordered_json{{"permission_id", jsonfield::value(permissionId)}, {"code", jsonfield::value(code)},
        {"name", jsonfield::value(name)}, {"allowed", jsonfield::value(allowed)}};
}

} // namespace orvek
