#pragma once

#include "core/utils/json_fields.h"

#include <QString>
#include <optional>

namespace orvek {

// The "get_store" answer: the signed-in store's profile. Its `Store` and `Metadata`
// are the profile's own records, not the sign-in answer's or the catalogue's.
namespace storeprofile {


struct Metadata
{
    std::optional<QString> logo;
    std::optional<QString> email;
    std::optional<QString> taxId;
    std::optional<QString> upiId;
    std::optional<QString> website;
    std::optional<QString> merchantName;
    std::optional<QString> mobileNumber;

    static Metadata fromJson(const Json &json);
    Json toJson() const;
};

struct Store
{
    std::optional<QString> id;
    Json brandId; // held as received
    std::optional<QString> name;
    std::optional<QString> location;
    std::optional<QString> signupSource;
    Json createdAt; // held as received, not turned into a date
    std::optional<Metadata> metadata;
    Json legalName;
    std::optional<QString> taxId;
    std::optional<QString> address;
    std::optional<QString> phone;
    Json email;

    static Store fromJson(const Json &json);
    Json toJson() const;
};

} // namespace storeprofile

struct StoreModel
{
    std::optional<bool> success;
    std::optional<QString> message;
    std::optional<storeprofile::Store> store;
    std::optional<QString> mobileNumber;

    static StoreModel fromJson(const Json &json);
    Json toJson() const;
};

} // namespace orvek
