/*
 * Converts a Permission from and to a JSON object, keeping absent values as null; a field of the
 * wrong type makes the whole read throw.
 */
#include "helpers/storages/permission.h"

#include "helpers/storages/json_fields.h"

namespace orvek {

Permission Permission::fromJson(const nlohmann::ordered_json &object)
{
    // The values fill the struct by position, so their order must match its field declarations.
    return Permission{optionalText(object, "permission_id"), optionalText(object, "code"),
                      optionalText(object, "name"), optionalBool(object, "allowed")};
}

nlohmann::ordered_json Permission::toJson() const
{
    return nlohmann::ordered_json{{"permission_id", textOrNull(permissionId)},
                                  {"code", textOrNull(code)},
                                  {"name", textOrNull(name)},
                                  {"allowed", boolOrNull(allowed)}};
}

} // namespace orvek
