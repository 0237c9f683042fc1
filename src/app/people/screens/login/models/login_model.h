/*
 * Declares the records that make up the answer to a PIN sign-in. LoginModel is the root and holds
 * the tokens, one user and a list of stores; the nested records sit in the login namespace, so
 * that their plain names don't clash with others. Single values are optional, so a missing one can
 * be told from an empty or false one, while lists are plain and have no separate state for
 * missing. Several fromJson functions fill these structs by position, so the order of the fields
 * is part of the contract.
 */
#pragma once

#include "core/storages/permission.h"
#include "core/utils/json_fields.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace orvek {

// The answer of "login_with_pin". Its records are the sign-in answer's own; records of
// the same names elsewhere (verification, store profile) are distinct types.
namespace login {


struct AppMetadata
{
    std::optional<QString> provider;
    QStringList providers;

    static AppMetadata fromJson(const Json &json);
    Json toJson() const;
};

// Has to be complete before Identity and User, which hold it by value inside an optional.
struct Data
{
    std::optional<bool> emailVerified;
    std::optional<QString> phone;
    std::optional<bool> phoneVerified;
    std::optional<QString> sub;

    static Data fromJson(const Json &json);
    Json toJson() const;
};

struct Identity
{
    std::optional<QString> identityId;
    std::optional<QString> id;
    std::optional<QString> userId;
    std::optional<Data> identityData;
    std::optional<QString> provider;
    std::optional<QDateTime> lastSignInAt;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    static Identity fromJson(const Json &json);
    Json toJson() const;
};

// Holds its identities as a list, and the two metadata records as optionals of different types.
struct User
{
    std::optional<QString> id;
    std::optional<QString> aud;
    std::optional<QString> role;
    std::optional<QString> email;
    std::optional<QString> phone;
    std::optional<QDateTime> phoneConfirmedAt;
    std::optional<QDateTime> confirmedAt;
    std::optional<QDateTime> lastSignInAt;
    std::optional<AppMetadata> appMetadata;
    std::optional<Data> userMetadata;
    QList<Identity> identities;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;
    std::optional<bool> isAnonymous;

    static User fromJson(const Json &json);
    Json toJson() const;
};

struct Member
{
    std::optional<QString> id;
    std::optional<QString> storeId;
    std::optional<QString> roleId;
    std::optional<QString> displayName;
    std::optional<bool> isOwner;
    std::optional<bool> isActive;

    static Member fromJson(const Json &json);
    Json toJson() const;
};

// Pairs a store with one optional member record and a list of permissions, which may be empty.
struct Store
{
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> phone;
    std::optional<QString> address;
    std::optional<Member> member;
    QList<Permission> permissions;

    static Store fromJson(const Json &json);
    Json toJson() const;
};

} // namespace login

// Stands outside the login namespace, unlike the records it holds. New fields belong at the end of
// the struct or need the same place in the initializer of fromJson, because the values there are
// matched by position.
struct LoginModel
{
    std::optional<QString> message;
    std::optional<QString> mode;
    std::optional<QString> kind;
    std::optional<QString> accessToken;
    std::optional<QString> refreshToken;
    std::optional<login::User> user;
    QList<login::Store> stores;

    static LoginModel fromJson(const Json &json);
    Json toJson() const;
};

// Raises on text that is not JSON, on a top level that is not an object and on a
// field of the wrong kind.
LoginModel loginModelFromJson(const QString &text);

} // namespace orvek
