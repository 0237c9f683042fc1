#pragma once

#include "core/utils/json_fields.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace orvek {

namespace storesettings {

// The "metadata" object of the store's row.
struct Metadata
{
    std::optional<QString> createdBy;
    std::optional<QString> mobileNumber;
    std::optional<QString> merchantName;
    std::optional<QString> upiId;
    std::optional<QString> email;
    std::optional<QString> taxId;
    std::optional<QString> logo;
    std::optional<QString> website;
    // The country the store signed up in (ISO code): read for what applies only
    // there, never written by the client (an update carries it over as it is).
    std::optional<QString> countryCode;

    static Metadata fromJson(const Json &json);
    Json toJson() const;
};

} // namespace storesettings

// The signed-in store's row of the table "stores".
struct StoreSettingsModel
{
    std::optional<QString> id;
    std::optional<QString> brandId;
    std::optional<QString> name;
    std::optional<QString> location;
    std::optional<QString> signupSource;
    std::optional<QDateTime> createdAt;
    std::optional<storesettings::Metadata> metadata;
    Json legalName; // held as received
    std::optional<QString> taxId;
    std::optional<QString> address;
    std::optional<QString> phone;
    Json email; // held as received; the screens show it as text

    static StoreSettingsModel fromJson(const Json &json);
    Json toJson() const;

    // The metadata value, or "" when the row or the value is missing.
    QString metadataText(std::optional<QString> storesettings::Metadata::*field) const;
    QString emailText() const;
};

} // namespace orvek
