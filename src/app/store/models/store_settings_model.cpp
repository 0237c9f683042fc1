/*
 * Converts the signed-in store's row and its "metadata" object between JSON and structs, and gives
 * screens plain text for values that may be missing. The row decodes its metadata only when the
 * key holds a value and writes null when there is none. `legal_name` and `email` stay raw JSON in
 * both directions. `metadataText` and `emailText` answer an empty string where nothing is held.
 */
#include "store/models/store_settings_model.h"

namespace orvek {

using namespace jsonfield;

namespace storesettings {

Metadata Metadata::fromJson(const Json &json)
{
    const Json &object = requireObject(json, "store metadata");
    // Nine optional strings matched by position; two swapped lines would compile and mix up the
    // values.
    return Metadata{text(object, "created_by"), text(object, "mobile_number"),
                    text(object, "merchant_name"), text(object, "upi_id"), text(object, "email"),
                    text(object, "tax_id"), text(object, "logo"), text(object, "website"),
                    text(object, "country_code")};
}

Json Metadata::toJson() const
{
    // Writes eight of the nine fields: "country_code" is read but left out here, so decoding this
    // output again loses it. An update that replaces the whole object has to carry that key over
    // itself.
    return Json{{"created_by", value(createdBy)},   {"mobile_number", value(mobileNumber)},
                {"merchant_name", value(merchantName)}, {"upi_id", value(upiId)},
                {"email", value(email)},             {"tax_id", value(taxId)},
                {"logo", value(logo)},               {"website", value(website)}};
}

} // namespace storesettings

StoreSettingsModel StoreSettingsModel::fromJson(const Json &json)
{
    const Json &object = requireObject(json, "store row");
    StoreSettingsModel row;
    row.id = text(object, "id");
    row.brandId = text(object, "brand_id");
    row.name = text(object, "name");
    row.location = text(object, "location");
    row.signupSource = text(object, "signup_source");
    row.createdAt = dateTime(object, "created_at");
    // Without a value the optional stays empty, which `toJson` and `metadataText` rely on to tell
    // a missing object from one with empty fields.
    if (auto metadata = any(object, "metadata"))
        row.metadata = storesettings::Metadata::fromJson(*metadata);
    row.legalName = any(object, "legal_name").value_or(Json());
    row.taxId = text(object, "tax_id");
    row.address = text(object, "address");
    row.phone = text(object, "phone");
    row.email = any(object, "email").value_or(Json());
    return row;
}

Json StoreSettingsModel::toJson() const
{
    return Json{{"id", value(id)},
                {"brand_id", value(brandId)},
                {"name", value(name)},
                {"location", value(location)},
                {"signup_source", value(signupSource)},
                {"created_at", value(createdAt)},
                {"metadata", metadata ? metadata->toJson() : Json()},
                {"legal_name", legalName},
                {"tax_id", value(taxId)},
                {"address", value(address)},
                {"phone", value(phone)},
                {"email", email}};
}

QString StoreSettingsModel::metadataText(std::optional<QString> storesettings::Metadata::*field) const
{
    if (!metadata)
        return QString();
    // The caller picks the field with a pointer to member, for example
    // `&storesettings::Metadata::upiId`, so one method serves every metadata text.
    return ((*metadata).*field).value_or(QString());
}

QString StoreSettingsModel::emailText() const
{
    // A string is taken out by value, since `dump` would put quotes around it.
    if (email.is_string())
        return QString::fromStdString(email.get<std::string>());
    // Any other JSON is shown in its serialized form, so a number 5 gives "5"; null gives an empty
    // text and not "null".
    return email.is_null() ? QString() : QString::fromStdString(email.dump());
}

} // namespace orvek
