/*
 * Converts the sign-in answer between JSON and typed records. loginModelFromJson parses the text
 * and hands the root to LoginModel::fromJson, which reads the user and the list of stores; the
 * user holds its metadata and identities, and a store holds its member and permissions. The
 * readers first pass their input through requireObject, and the writers put the same keys back.
 * Keys that a record does not name are not carried over, so a read followed by a write keeps only
 * the known fields.
 */
#include "modules/login/models/login_model.h"

namespace orvek {

using namespace recordjson;

namespace login {

AppMetadata AppMetadata::fromJson(const Json &json)
{
    // Fields are read from the reference requireObject returns, so this call has to come before
    // them.
    const Json &o = requireObject(json, "AppMetadata");
    return AppMetadata{optText(o, "provider"), textList(o, "providers")};
}

Json AppMetadata::toJson() const
{
    Json json = Json::object();
    // The qualified name is needed: inside a member function a plain toJson finds the member
    // itself, which takes no argument and hides the recordjson helpers.
    json["provider"] = recordjson::toJson(provider);
    json["providers"] = recordjson::toJson(providers);
    return json;
}

Data Data::fromJson(const Json &json)
{
    const Json &o = requireObject(json, "Data");
    // Passed by position, so the order must follow the fields. The two flags share a type, and
    // exchanging them would compile unnoticed.
    return Data{optBool(o, "email_verified"), optText(o, "phone"), optBool(o, "phone_verified"),
                optText(o, "sub")};
}

Json Data::toJson() const
{
    Json json = Json::object();
    json["email_verified"] = recordjson::toJson(emailVerified);
    json["phone"] = recordjson::toJson(phone);
    json["phone_verified"] = recordjson::toJson(phoneVerified);
    json["sub"] = recordjson::toJson(sub);
    return json;
}

Identity Identity::fromJson(const Json &json)
{
    const Json &o = requireObject(json, "Identity");
    // "identity_id" and "id" are separate fields, and neither stands in for the other when one is
    // missing.
    return Identity{optText(o, "identity_id"),       optText(o, "id"),
                    optText(o, "user_id"),           optRecord<Data>(o, "identity_data"),
                    optText(o, "provider"),          optDateTime(o, "last_sign_in_at"),
                    optDateTime(o, "created_at"),    optDateTime(o, "updated_at")};
}

Json Identity::toJson() const
{
    Json json = Json::object();
    json["identity_id"] = recordjson::toJson(identityId);
    json["id"] = recordjson::toJson(id);
    json["user_id"] = recordjson::toJson(userId);
    // The nested record is written by the same helper name as the plain values; the overload is
    // chosen by the field's type.
    json["identity_data"] = recordjson::toJson(identityData);
    json["provider"] = recordjson::toJson(provider);
    json["last_sign_in_at"] = recordjson::toJson(lastSignInAt);
    json["created_at"] = recordjson::toJson(createdAt);
    json["updated_at"] = recordjson::toJson(updatedAt);
    return json;
}

User User::fromJson(const Json &json)
{
    const Json &o = requireObject(json, "User");
    // Filled by field name rather than by position, so the order of these lines does not matter
    // and a new field can be added anywhere.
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
    // This uses the same record type as an identity's "identity_data", so a key added to Data is
    // read and written in both places.
    user.userMetadata = optRecord<Data>(o, "user_metadata");
    user.identities = recordList<Identity>(o, "identities");
    user.createdAt = optDateTime(o, "created_at");
    user.updatedAt = optDateTime(o, "updated_at");
    user.isAnonymous = optBool(o, "is_anonymous");
    return user;
}

Json User::toJson() const
{
    // The keys must stay the same as those in fromJson; a key renamed on one side only would lose
    // its value on the next round trip.
    Json json = Json::object();
    json["id"] = recordjson::toJson(id);
    json["aud"] = recordjson::toJson(aud);
    json["role"] = recordjson::toJson(role);
    json["email"] = recordjson::toJson(email);
    json["phone"] = recordjson::toJson(phone);
    json["phone_confirmed_at"] = recordjson::toJson(phoneConfirmedAt);
    json["confirmed_at"] = recordjson::toJson(confirmedAt);
    json["last_sign_in_at"] = recordjson::toJson(lastSignInAt);
    json["app_metadata"] = recordjson::toJson(appMetadata);
    json["user_metadata"] = recordjson::toJson(userMetadata);
    json["identities"] = recordjson::toJson(identities);
    json["created_at"] = recordjson::toJson(createdAt);
    json["updated_at"] = recordjson::toJson(updatedAt);
    json["is_anonymous"] = recordjson::toJson(isAnonymous);
    return json;
}

Member Member::fromJson(const Json &json)
{
    const Json &o = requireObject(json, "Member");
    // The three ids stand next to each other and are read alike, so keep their order in step with
    // the fields; a swap of store and role would not be caught by the compiler.
    return Member{optText(o, "id"),           optText(o, "store_id"), optText(o, "role_id"),
                  optText(o, "display_name"), optBool(o, "is_owner"), optBool(o, "is_active")};
}

Json Member::toJson() const
{
    Json json = Json::object();
    json["id"] = recordjson::toJson(id);
    json["store_id"] = recordjson::toJson(storeId);
    json["role_id"] = recordjson::toJson(roleId);
    json["display_name"] = recordjson::toJson(displayName);
    json["is_owner"] = recordjson::toJson(isOwner);
    json["is_active"] = recordjson::toJson(isActive);
    return json;
}

Store Store::fromJson(const Json &json)
{
    const Json &o = requireObject(json, "Store");
    // The member is read inside the store, so the role, the owner flag and the active flag belong
    // to one store and can differ between the stores of the same user.
    return Store{optText(o, "id"),      optText(o, "name"),
                 optText(o, "phone"),   optText(o, "address"),
                 optRecord<Member>(o, "member"), recordList<Permission>(o, "permissions")};
}

Json Store::toJson() const
{
    Json json = Json::object();
    json["id"] = recordjson::toJson(id);
    json["name"] = recordjson::toJson(name);
    json["phone"] = recordjson::toJson(phone);
    json["address"] = recordjson::toJson(address);
    json["member"] = recordjson::toJson(member);
    json["permissions"] = recordjson::toJson(permissions);
    return json;
}

} // namespace login

LoginModel LoginModel::fromJson(const Json &json)
{
    const Json &o = requireObject(json, "LoginModel");
    // The first five values are texts passed by position; exchanging the access and the refresh
    // token here would still compile.
    return LoginModel{optText(o, "message"),       optText(o, "mode"),
                      optText(o, "kind"),          optText(o, "access_token"),
                      optText(o, "refresh_token"), optRecord<login::User>(o, "user"),
                      recordList<login::Store>(o, "stores")};
}

Json LoginModel::toJson() const
{
    Json json = Json::object();
    json["message"] = recordjson::toJson(message);
    json["mode"] = recordjson::toJson(mode);
    json["kind"] = recordjson::toJson(kind);
    // Both tokens are written out as plain text, so the result needs the same care as the tokens
    // themselves.
    json["access_token"] = recordjson::toJson(accessToken);
    json["refresh_token"] = recordjson::toJson(refreshToken);
    json["user"] = recordjson::toJson(user);
    json["stores"] = recordjson::toJson(stores);
    return json;
}

LoginModel loginModelFromJson(const QString &text)
{
    // Nothing is caught here: what parseText or one of the readers throws reaches the caller.
    return LoginModel::fromJson(parseText(text));
}

} // namespace orvek
