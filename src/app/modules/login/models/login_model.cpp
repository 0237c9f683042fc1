#include "modules/login/models/login_model.h"

namespace orvek {

using namespace jsonfields;

namespace login {

AppMetadata AppMetadata::fromJson(const Json &json)
{
    const Json &o = requireObject(json, "AppMetadata");
    return AppMetadata{optText(o, "provider"), textList(o, "providers")};
}

Json AppMetadata::toJson() const
{
    Json json = Json::object();
    json["provider"] = jsonfields::toJson(provider);
    json["providers"] = jsonfields::toJson(providers);
    return json;
}

Data Data::fromJson(const Json &json)
{
    const Json &o = requireObject(json, "Data");
    return Data{optBool(o, "email_verified"), optText(o, "phone"), optBool(o, "phone_verified"),
                optText(o, "sub")};
}

Json Data::toJson() const
{
    Json json = Json::object();
    json["email_verified"] = jsonfields::toJson(emailVerified);
    json["phone"] = jsonfields::toJson(phone);
    json["phone_verified"] = jsonfields::toJson(phoneVerified);
    json["sub"] = jsonfields::toJson(sub);
    return json;
}

Identity Identity::fromJson(const Json &json)
{
    const Json &o = requireObject(json, "Identity");
    return Identity{optText(o, "identity_id"),       optText(o, "id"),
                    optText(o, "user_id"),           optRecord<Data>(o, "identity_data"),
                    optText(o, "provider"),          optDateTime(o, "last_sign_in_at"),
                    optDateTime(o, "created_at"),    optDateTime(o, "updated_at")};
}

Json Identity::toJson() const
{
    Json json = Json::object();
    json["identity_id"] = jsonfields::toJson(identityId);
    json["id"] = jsonfields::toJson(id);
    json["user_id"] = jsonfields::toJson(userId);
    json["identity_data"] = jsonfields::toJson(identityData);
    json["provider"] = jsonfields::toJson(provider);
    json["last_sign_in_at"] = jsonfields::toJson(lastSignInAt);
    json["created_at"] = jsonfields::toJson(createdAt);
    json["updated_at"] = jsonfields::toJson(updatedAt);
    return json;
}

User User::fromJson(const Json &json)
{
    const Json &o = requireObject(json, "User");
    User user;
    user.id = optText(o, "id");
    user.aud = optText(o, "aud");
    user.role = optText(o, "role");
    user.email = optText(o, "email");
    user.phone = optText(o, "phone");
    user.phoneConfirmedAt = optDateTime(o, "phone_confirmed_at");
    user.confirmedAt = optDateTime(o, "confirmed_at");
    user.lastSignInAt = optDateTime(o, "last_sign_in_at");
    user.appMetadata = optRecord<AppMetadata>(o, "app_metadata");
    user.userMetadata = optRecord<Data>(o, "user_metadata");
    user.identities = recordList<Identity>(o, "identities");
    user.createdAt = optDateTime(o, "created_at");
    user.updatedAt = optDateTime(o, "updated_at");
    user.isAnonymous = optBool(o, "is_anonymous");
    return user;
}

Json User::toJson() const
{
    Json json = Json::object();
    json["id"] = jsonfields::toJson(id);
    json["aud"] = jsonfields::toJson(aud);
    json["role"] = jsonfields::toJson(role);
    json["email"] = jsonfields::toJson(email);
    json["phone"] = jsonfields::toJson(phone);
    json["phone_confirmed_at"] = jsonfields::toJson(phoneConfirmedAt);
    json["confirmed_at"] = jsonfields::toJson(confirmedAt);
    json["last_sign_in_at"] = jsonfields::toJson(lastSignInAt);
    json["app_metadata"] = jsonfields::toJson(appMetadata);
    json["user_metadata"] = jsonfields::toJson(userMetadata);
    json["identities"] = jsonfields::toJson(identities);
    json["created_at"] = jsonfields::toJson(createdAt);
    json["updated_at"] = jsonfields::toJson(updatedAt);
    json["is_anonymous"] = jsonfields::toJson(isAnonymous);
    return json;
}

Member Member::fromJson(const Json &json)
{
    const Json &o = requireObject(json, "Member");
    return Member{optText(o, "id"),           optText(o, "store_id"), optText(o, "role_id"),
                  optText(o, "display_name"), optBool(o, "is_owner"), optBool(o, "is_active")};
}

Json Member::toJson() const
{
    Json json = Json::object();
    json["id"] = jsonfields::toJson(id);
    json["store_id"] = jsonfields::toJson(storeId);
    json["role_id"] = jsonfields::toJson(roleId);
    json["display_name"] = jsonfields::toJson(displayName);
    json["is_owner"] = jsonfields::toJson(isOwner);
    json["is_active"] = jsonfields::toJson(isActive);
    return json;
}

Store Store::fromJson(const Json &json)
{
    const Json &o = requireObject(json, "Store");
    return Store{optText(o, "id"),      optText(o, "name"),
                 optText(o, "phone"),   optText(o, "address"),
                 optRecord<Member>(o, "member"), recordList<Permission>(o, "permissions")};
}

Json Store::toJson() const
{
    Json json = Json::object();
    json["id"] = jsonfields::toJson(id);
    json["name"] = jsonfields::toJson(name);
    json["phone"] = jsonfields::toJson(phone);
    json["address"] = jsonfields::toJson(address);
    json["member"] = jsonfields::toJson(member);
    json["permissions"] = jsonfields::toJson(permissions);
    return json;
}

} // namespace login

LoginModel LoginModel::fromJson(const Json &json)
{
    const Json &o = requireObject(json, "LoginModel");
    return LoginModel{optText(o, "message"),       optText(o, "mode"),
                      optText(o, "kind"),          optText(o, "access_token"),
                      optText(o, "refresh_token"), optRecord<login::User>(o, "user"),
                      recordList<login::Store>(o, "stores")};
}

Json LoginModel::toJson() const
{
    Json json = Json::object();
    json["message"] = jsonfields::toJson(message);
    json["mode"] = jsonfields::toJson(mode);
    json["kind"] = jsonfields::toJson(kind);
    json["access_token"] = jsonfields::toJson(accessToken);
    json["refresh_token"] = jsonfields::toJson(refreshToken);
    json["user"] = jsonfields::toJson(user);
    json["stores"] = jsonfields::toJson(stores);
    return json;
}

LoginModel loginModelFromJson(const QString &text)
{
    return LoginModel::fromJson(parseText(text));
}

} // namespace orvek
