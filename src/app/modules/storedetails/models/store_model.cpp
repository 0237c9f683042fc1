/*
 * Converts a store answer to and from JSON on three levels: the outer answer, the store inside it
 * and that store's metadata. Each fromJson first insists on an object and then reads its keys,
 * with optRecord handling the nested level. Each toJson writes the same keys that its fromJson
 * reads, so a key added to one side belongs in the other too.
 */
#include "modules/storedetails/models/store_model.h"

namespace orvek {

using namespace recordjson;

namespace storeprofile {

Metadata Metadata::fromJson(const Json &json)
{
    const Json &o = requireObject(json, "Metadata");
    // Filled by position with seven texts, so the compiler would not notice two of them exchanged.
    return Metadata{optText(o, "logo"),    optText(o, "email"),         optText(o, "tax_id"),
                    optText(o, "upi_id"),  optText(o, "website"),       optText(o, "merchant_name"),
                    optText(o, "mobile_number")};
}

Json Metadata::toJson() const
{
    Json json = Json::object();
    json["logo"] = recordjson::toJson(logo);
    json["email"] = recordjson::toJson(email);
    json["tax_id"] = recordjson::toJson(taxId);
    json["upi_id"] = recordjson::toJson(upiId);
    json["website"] = recordjson::toJson(website);
    json["merchant_name"] = recordjson::toJson(merchantName);
    json["mobile_number"] = recordjson::toJson(mobileNumber);
    return json;
}

Store Store::fromJson(const Json &json)
{
    const Json &o = requireObject(json, "Store");
    Store store;
    store.id = optText(o, "id");
    // This field, created_at, legal_name and email are read with anyValue instead of a typed
    // reader, so code using them must not assume a text or a date.
    store.brandId = anyValue(o, "brand_id");
    store.name = optText(o, "name");
    store.location = optText(o, "location");
    store.signupSource = optText(o, "signup_source");
    store.createdAt = anyValue(o, "created_at");
    store.metadata = optRecord<Metadata>(o, "metadata");
    store.legalName = anyValue(o, "legal_name");
    // The store's own tax_id is separate from the one in its metadata. Both are read and written
    // independently and neither fills in for the other; the same holds for email.
    store.taxId = optText(o, "tax_id");
    store.address = optText(o, "address");
    store.phone = optText(o, "phone");
    store.email = anyValue(o, "email");
    return store;
}

Json Store::toJson() const
{
    Json json = Json::object();
    json["id"] = recordjson::toJson(id);
    // The four fields read with anyValue are assigned as they are held, while the typed ones go
    // through recordjson::toJson.
    json["brand_id"] = brandId;
    json["name"] = recordjson::toJson(name);
    json["location"] = recordjson::toJson(location);
    json["signup_source"] = recordjson::toJson(signupSource);
    json["created_at"] = createdAt;
    json["metadata"] = recordjson::toJson(metadata);
    json["legal_name"] = legalName;
    json["tax_id"] = recordjson::toJson(taxId);
    json["address"] = recordjson::toJson(address);
    json["phone"] = recordjson::toJson(phone);
    json["email"] = email;
    return json;
}

} // namespace storeprofile

StoreModel StoreModel::fromJson(const Json &json)
{
    const Json &o = requireObject(json, "StoreModel");
    // This mobile_number belongs to the outer answer and is not taken from the store's metadata,
    // which has a key of the same name.
    return StoreModel{optBool(o, "success"), optText(o, "message"),
                      optRecord<storeprofile::Store>(o, "store"), optText(o, "mobile_number")};
}

Json StoreModel::toJson() const
{
    Json json = Json::object();
    json["success"] = recordjson::toJson(success);
    json["message"] = recordjson::toJson(message);
    json["store"] = recordjson::toJson(store);
    json["mobile_number"] = recordjson::toJson(mobileNumber);
    return json;
}

} // namespace orvek
