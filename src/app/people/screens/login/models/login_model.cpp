/*
 * Converts the PIN sign-in answer between JSON text and typed records. loginModelFromJson parses
 * the text and hands the document to LoginModel::fromJson, which builds the user and the stores
 * through the fromJson of each nested type, down to identities and members. Each toJson writes the
 * same keys its fromJson reads, so a key changed on one side has to change on the other. Nothing
 * here catches an error, so one raised deep in a nested record ends the whole conversion and
 * reaches the caller.
 */
#include "people/screens/login/models/login_model.h"

namespace orvek {

using namespace jsonfield;

namespace login {

// Filled by position: the values must stand in the order in which the struct declares its fields.
AppMetadata AppMetadata::fromJson(const Json &json)
{
    const Json &o = requireObject(json, "AppMetadata");
    return AppMetadata{text(o, "provider"), textList(o, "providers")};
}

Json AppMetadata::toJson() const
{
    Json json = Json::object();
    json["provider"] = jsonfield::value(provider);
    json["providers"] = jsonfield::value(providers);
    return json;
}

// Read for two different keys, an identity's "identity_data" and a user's "user_metadata", so a
// change to its fields affects both.
Data Data::fromJson(const Json &json)
{
    const Json &o = requireObject(json, "Data");
    return Data{boolean(o, "email_verified"), text(o, "phone"), boolean(o, "phone_verified"),
                text(o, "sub")};
}

Json Data::toJson() const
{
    Json json = Json::object();
    json["email_verified"] = jsonfield::value(emailVerified);
    json["phone"] = jsonfield::value(phone);
    json["phone_verified"] = jsonfield::value(phoneVerified);
    json["sub"] = jsonfield::value(sub);
    return json;
}

// The values follow the declaration order of the struct, where identityId comes before id. The
// first three are all optional strings, so swapping two of them would still compile and quietly
// mix up the ids.
Identity Identity::fromJson(const Json &json)
{
    const Json &o = requireObject(json, "Identity");
    return Identity{text(o, "identity_id"),       text(o, "id"),
                    text(o, "user_id"),           record<Data>(o, "identity_data"),
                    text(o, "provider"),          dateTime(o, "last_sign_in_at"),
                    dateTime(o, "created_at"),    dateTime(o, "updated_at")};
}

Json Identity::toJson() const
{
    Json json = Json::object();
    json["identity_id"] = jsonfield::value(identityId);
    json["id"] = jsonfield::value(id);
    json["user_id"] = jsonfield::value(userId);
    json["identity_data"] = jsonfield::value(identityData);
    json["provider"] = jsonfield::value(provider);
    json["last_sign_in_at"] = jsonfield::value(lastSignInAt);
    json["created_at"] = jsonfield::value(createdAt);
    json["updated_at"] = jsonfield::value(updatedAt);
    return json;
}

// Filled by field name, not by position, so the order of these lines is free. A new field needs a
// line here and one in toJson; if it is left out here it simply stays empty, with no error from
// the compiler.
User User::fromJson(const Json &json)
{
    const Json &o = requireObject(json, "User");
    User user;
    user.id = text(o, "id");
    user.aud = text(o, "aud");
    user.role = text(o, "role");
    user.email = text(o, "email");
    user.phone = text(o, "phone");
    user.phoneConfirmedAt = dateTime(o, "phone_confirmed_at");
    user.confirmedAt = dateTime(o, "confirmed_at");
    user.lastSignInAt = dateTime(o, "last_sign_in_at");
    // The JSON key and the type differ in name for the next line: "user_metadata" is read as Data,
    // while "app_metadata" has a type of its own.
    user.appMetadata = record<AppMetadata>(o, "app_metadata");
    user.userMetadata = record<Data>(o, "user_metadata");
    user.identities = recordList<Identity>(o, "identities");
    user.createdAt = dateTime(o, "created_at");
    user.updatedAt = dateTime(o, "updated_at");
    user.isAnonymous = boolean(o, "is_anonymous");
    return user;
}

// The keys are in snake case and the fields in camel case, for example phoneConfirmedAt under
// "phone_confirmed_at"; the pairs are matched by hand here and in fromJson.
Json User::toJson() const
{
    Json json = Json::object();
    json["id"] = jsonfield::value(id);
    json["aud"] = jsonfield::value(aud);
    json["role"] = jsonfield::value(role);
    json["email"] = jsonfield::value(email);
    json["phone"] = jsonfield::value(phone);
    json["phone_confirmed_at"] = jsonfield::value(phoneConfirmedAt);
    json["confirmed_at"] = jsonfield::value(confirmedAt);
    json["last_sign_in_at"] = jsonfield::value(lastSignInAt);
    json["app_metadata"] = jsonfield::value(appMetadata);
    json["user_metadata"] = jsonfield::value(userMetadata);
    json["identities"] = jsonfield::value(identities);
    json["created_at"] = jsonfield::value(createdAt);
    json["updated_at"] = jsonfield::value(updatedAt);
    json["is_anonymous"] = jsonfield::value(isAnonymous);
    return json;
}

// Positional as well: four strings and then two booleans. The owner flag comes before the active
// flag, and swapping them would compile without complaint.
Member Member::fromJson(const Json &json)
{
    const Json &o = requireObject(json, "Member");
    return Member{text(o, "id"),           text(o, "store_id"), text(o, "role_id"),
                  text(o, "display_name"), boolean(o, "is_owner"), boolean(o, "is_active")};
}

Json Member::toJson() const
{
    Json json = Json::object();
    json["id"] = jsonfield::value(id);
    json["store_id"] = jsonfield::value(storeId);
    json["role_id"] = jsonfield::value(roleId);
    json["display_name"] = jsonfield::value(displayName);
    json["is_owner"] = jsonfield::value(isOwner);
    json["is_active"] = jsonfield::value(isActive);
    return json;
}

// The member is a single optional record, while the permissions are a list of a type shared with
// the storage code, not one from this namespace.
Store Store::fromJson(const Json &json)
{
    const Json &o = requireObject(json, "Store");
    return Store{text(o, "id"),      text(o, "name"),
                 text(o, "phone"),   text(o, "address"),
                 record<Member>(o, "member"), recordList<Permission>(o, "permissions")};
}

Json Store::toJson() const
{
    Json json = Json::object();
    json["id"] = jsonfield::value(id);
    json["name"] = jsonfield::value(name);
    json["phone"] = jsonfield::value(phone);
    json["address"] = jsonfield::value(address);
    json["member"] = jsonfield::value(member);
    json["permissions"] = jsonfield::value(permissions);
    return json;
}

} // namespace login

// Top of the conversion. The five leading strings are filled by position, so the access token must
// stay ahead of the refresh token, as in the struct.
LoginModel LoginModel::fromJson(const Json &json)
{
    const Json &o = requireObject(json, "LoginModel");
    return LoginModel{text(o, "message"),       text(o, "mode"),
                      text(o, "kind"),          text(o, "access_token"),
                      text(o, "refresh_token"), record<login::User>(o, "user"),
                      recordList<login::Store>(o, "stores")};
}

// The result contains both the access token and the refresh token in plain form, which matters
// wherever this JSON is written or logged.
Json LoginModel::toJson() const
{
    Json json = Json::object();
    json["message"] = jsonfield::value(message);
    json["mode"] = jsonfield::value(mode);
    json["kind"] = jsonfield::value(kind);
    json["access_token"] = jsonfield::value(accessToken);
    json["refresh_token"] = jsonfield::value(refreshToken);
    json["user"] = jsonfield::value(user);
    json["stores"] = jsonfield::value(stores);
    return json;
}

// The parsed document is a temporary that lives until the end of this statement, long enough for
// the references taken inside fromJson; the returned model holds its own values.
LoginModel loginModelFromJson(const QString &text)
{
    return LoginModel::fromJson(parseDocument(text.toStdString()));
}

} // namespace orvek
