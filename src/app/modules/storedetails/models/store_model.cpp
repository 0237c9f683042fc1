#include "modules/storedetails/models/store_model.h"

namespace orvek {

using namespace jsonfields;

namespace storeprofile {

Metadata Metadata::fromJson(const Json &json)
{
    const Json &o = requireObject(json, "Metadata");
    return Metadata{optText(o, "logo"),    optText(o, "email"),         optText(o, "tax_id"),
                    optText(o, "upi_id"),  optText(o, "website"),       optText(o, "merchant_name"),
                    optText(o, "mobile_number")};
}

Json Metadata::toJson() const
{
    Json json = Json::object();
    json["logo"] = jsonfields::toJson(logo);
    json["email"] = jsonfields::toJson(email);
    json["tax_id"] = jsonfields::toJson(taxId);
    json["upi_id"] = jsonfields::toJson(upiId);
    json["website"] = jsonfields::toJson(website);
    json["merchant_name"] = jsonfields::toJson(merchantName);
    json["mobile_number"] = jsonfields::toJson(mobileNumber);
    return json;
}

Store Store::fromJson(const Json &json)
{
    const Json &o = requireObject(json, "Store");
    Store store;
    store.id = optText(o, "id");
    store.brandId = anyValue(o, "brand_id");
    store.name = optText(o, "name");
    store.location = optText(o, "location");
    store.signupSource = optText(o, "signup_source");
    store.createdAt = anyValue(o, "created_at");
    store.metadata = optRecord<Metadata>(o, "metadata");
    store.legalName = anyValue(o, "legal_name");
    store.taxId = optText(o, "tax_id");
    store.address = optText(o, "address");
    store.phone = optText(o, "phone");
    store.email = anyValue(o, "email");
    return store;
}

Json Store::toJson() const
{
    Json json = Json::object();
    json["id"] = jsonfields::toJson(id);
    json["brand_id"] = brandId;
    json["name"] = jsonfields::toJson(name);
    json["location"] = jsonfields::toJson(location);
    json["signup_source"] = jsonfields::toJson(signupSource);
    json["created_at"] = createdAt;
    json["metadata"] = jsonfields::toJson(metadata);
    json["legal_name"] = legalName;
    json["tax_id"] = jsonfields::toJson(taxId);
    json["address"] = jsonfields::toJson(address);
    json["phone"] = jsonfields::toJson(phone);
    json["email"] = email;
    return json;
}

} // namespace storeprofile

StoreModel StoreModel::fromJson(const Json &json)
{
    const Json &o = requireObject(json, "StoreModel");
    return StoreModel{optBool(o, "success"), optText(o, "message"),
                      optRecord<storeprofile::Store>(o, "store"), optText(o, "mobile_number")};
}

Json StoreModel::toJson() const
{
    Json json = Json::object();
    json["success"] = jsonfields::toJson(success);
    json["message"] = jsonfields::toJson(message);
    json["store"] = jsonfields::toJson(store);
    json["mobile_number"] = jsonfields::toJson(mobileNumber);
    return json;
}

} // namespace orvek
