/*
 * Converts members between JSON and the model and picks the name to show for each.
 */
#include "people/screens/users/models/users_model.h"

namespace orvek {

QString UsersModel::shownName() const
{
    // A name that is present but empty counts as missing: with name "" and code "U7" the result is
    // "U7".
    if (displayName && !displayName->isEmpty())
        return *displayName;
    if (code && !code->isEmpty())
        return *code;
    return QStringLiteral("No Name");
}

UsersModel UsersModel::fromJson(const Json &json)
{
    using namespace jsonfield;
    const Json &o = requireObject(json, "UsersModel");
    // The values fill the fields by position, so their order must follow the declaration; several
    // are text, and swapping two of those would still compile.
    return UsersModel{text(o, "id"),        text(o, "store_id"),         text(o, "code"),
                      text(o, "display_name"), text(o, "role"),          boolean(o, "is_active"),
                      dateTime(o, "created_at"), text(o, "role_id"),      boolean(o, "is_owner")};
}

Json UsersModel::toJson() const
{
    using jsonfield::value;
    // The keys are the ones fromJson() reads, so a renamed key has to change in both.
    return Json{{"id", value(id)},
                {"store_id", value(storeId)},
                {"code", value(code)},
                {"display_name", value(displayName)},
                {"role", value(role)},
                {"is_active", value(isActive)},
                {"created_at", value(createdAt)},
                {"role_id", value(roleId)},
                {"is_owner", value(isOwner)}};
}

QList<UsersModel> usersModelFromJson(const std::string &text)
{
    return parseModelList<UsersModel>(text);
}

} // namespace orvek
