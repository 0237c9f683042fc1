/*
 * Converts the store profile answer between JSON and structs. Decoding runs from the outside in:
 * `StoreModel` reads the envelope, which holds a `Store`, which in turn holds a `Metadata`. Each
 * level first requires its JSON to be an object and then reads its keys into optional fields.
 * Encoding mirrors this and writes every key at each level, whether or not the field holds a
 * value.
 */
#include "store/models/store_model.h"

namespace orvek {

using namespace jsonfield;

namespace storeprofile {

Metadata Metadata::fromJson(const Json &json)
{
    const Json &o = requireObject(json, "Metadata");
    // The values are matched to the members by position. All are optional strings, so a swapped
    // pair would compile and put, say, the email in the logo; keep the order of the struct.
    return Metadata{text(o, "logo"),    text(o, "email"),         text(o, "tax_id"),
                    text(o, "upi_id"),  text(o, "website"),       text(o, "merchant_name"),
                    text(o, "mobile_number")};
}

Json Metadata::toJson() const
{
    Json json = Json::object();
    json["logo"] = jsonfield::value(logo);
    json["email"] = jsonfield::value(email);
    json["tax_id"] = jsonfield::value(taxId);
    json["upi_id"] = jsonfield::value(upiId);
    json["website"] = jsonfield::value(website);
    json["merchant_name"] = jsonfield::value(merchantName);
    json["mobile_number"] = jsonfield::value(mobileNumber);
    return json;
}

Store Store::fromJson(const Json &json)
{
    const Json &o = requireObject(json, "Store");
    Store store;
    store.id = text(o, "id");
    // The type of this value is not checked: whatever JSON arrives is kept, and an absent key
    // becomes JSON null. `created_at`, `legal_name` and `email` are read the same way.
    store.brandId = any(o, "brand_id").value_or(Json());
    store.name = text(o, "name");
    store.location = text(o, "location");
    store.signupSource = text(o, "signup_source");
    store.createdAt = any(o, "created_at").value_or(Json());
    store.metadata = record<Metadata>(o, "metadata");
    store.legalName = any(o, "legal_name").value_or(Json());
    store.taxId = text(o, "tax_id");
    store.address = text(o, "address");
    store.phone = text(o, "phone");
    store.email = any(o, "email").value_or(Json());
    return store;
}

Json Store::toJson() const
{
    Json json = Json::object();
    json["id"] = jsonfield::value(id);
    // Already JSON, so it is written back as it was received, without the conversion the optional
    // fields need.
    json["brand_id"] = brandId;
    json["name"] = jsonfield::value(name);
    json["location"] = jsonfield::value(location);
    json["signup_source"] = jsonfield::value(signupSource);
    json["created_at"] = createdAt;
    json["metadata"] = jsonfield::value(metadata);
    json["legal_name"] = legalName;
    json["tax_id"] = jsonfield::value(taxId);
    json["address"] = jsonfield::value(address);
    json["phone"] = jsonfield::value(phone);
    json["email"] = email;
    return json;
}

} // namespace storeprofile

StoreModel StoreModel::fromJson(const Json &json)
{
    const Json &o = requireObject(json, "StoreModel");
    // Filled by position as well: success, message, store, mobile number, as the struct declares
    // them.
    return StoreModel{boolean(o, "success"), text(o, "message"),
                      record<storeprofile::Store>(o, "store"), text(o, "mobile_number")};
}

Json StoreModel::toJson() const
{
    Json json = Json::object();
    json["success"] = jsonfield::value(success);
    json["message"] = jsonfield::value(message);
    json["store"] = jsonfield::value(store);
    json["mobile_number"] = jsonfield::value(mobileNumber);
    return json;
}

} // namespace orvek
