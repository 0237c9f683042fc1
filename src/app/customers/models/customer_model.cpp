/*
 * Reads and writes a customer, with its address and metadata, as JSON. fromJson goes key by key
 * through the jsonfield helpers and hands nested objects to their own types; toJson mirrors it
 * with the same keys. A key changed on one side must change on the other, or the field is lost
 * when a record makes the round trip.
 */
#include "customers/models/customer_model.h"

namespace orvek {

Address Address::fromJson(const Json &json)
{
    using jsonfield::text;
    Address a;
    a.addressLine1 = text(json, "address_line1");
    a.addressLine2 = text(json, "address_line2");
    a.postalCode = text(json, "postal_code");
    a.city = text(json, "city");
    a.region = text(json, "region");
    a.country = text(json, "country");
    return a;
}

Json Address::toJson() const
{
    using jsonfield::value;
    return Json{{"address_line1", value(addressLine1)}, {"address_line2", value(addressLine2)},
                {"postal_code", value(postalCode)},     {"city", value(city)},
                {"region", value(region)},              {"country", value(country)}};
}

namespace {

std::optional<QDateTime> utcDateTime(const Json &json, const char *key)
{
    // Brought to UTC, so a time sent as 10:00 at +05:30 is held as 04:30; an unset time stays
    // unset.
    auto parsed = jsonfield::dateTime(json, key);
    if (parsed)
        *parsed = parsed->toUTC();
    return parsed;
}

} // namespace

CustomerModel CustomerModel::fromJson(const Json &json)
{
    using namespace jsonfield;
    CustomerModel c;
    c.id = text(json, "id");
    c.storeId = text(json, "store_id");
    c.name = text(json, "name");
    c.phone = text(json, "phone");
    c.email = text(json, "email");
    c.gstin = text(json, "gstin");
    if (const auto address = any(json, "address"))
        c.address = Address::fromJson(requireObject(*address, "\"address\""));
    if (const auto tags = any(json, "tags")) {
        // A missing list leaves the tags empty, but a wrong shape rejects the whole record: one
        // number among the texts throws instead of being skipped.
        if (!tags->is_array())
            throw ModelFormatError("\"tags\" must be a list");
        for (const auto &tag : *tags) {
            if (!tag.is_string())
                throw ModelFormatError("every element of \"tags\" must be text");
            c.tags.append(QString::fromStdString(tag.get<std::string>()));
        }
    }
    c.notes = text(json, "notes");
    if (const auto metadata = any(json, "metadata"))
        c.metadata = MetaData::fromJson(requireObject(*metadata, "\"metadata\""));
    c.createdAt = utcDateTime(json, "created_at");
    c.updatedAt = utcDateTime(json, "updated_at");
    return c;
}

Json CustomerModel::toJson() const
{
    using jsonfield::value;
    // Starts as an array, so a customer without tags writes [] and not null.
    Json tagList = Json::array();
    for (const auto &tag : tags)
        tagList.push_back(tag.toStdString());
    // An unset address or metadata keeps its key and is written as an explicit null.
    return Json{{"id", value(id)},
                {"store_id", value(storeId)},
                {"name", value(name)},
                {"phone", value(phone)},
                {"email", value(email)},
                {"gstin", value(gstin)},
                {"address", address ? address->toJson() : Json(nullptr)},
                {"tags", tagList},
                {"notes", value(notes)},
                {"metadata", metadata ? metadata->toJson() : Json(nullptr)},
                {"created_at", value(createdAt)},
                {"updated_at", value(updatedAt)}};
}

QList<CustomerModel> customerModelFromJson(const std::string &text)
{
    return parseModelList<CustomerModel>(text);
}

} // namespace orvek
