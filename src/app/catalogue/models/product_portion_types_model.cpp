/*
 * Carries the link between a product and a portion type to and from JSON, with the same eight keys
 * in both directions; a key missing from either list is lost when a row is read and written back.
 */
#include "catalogue/models/product_portion_types_model.h"

namespace orvek {

ProductPortionTypesModel ProductPortionTypesModel::fromJson(const Json &json)
{
    using namespace jsonfield;
    ProductPortionTypesModel m;
    m.id = text(json, "id");
    m.storeId = text(json, "store_id");
    m.productId = text(json, "product_id");
    m.portionTypeId = text(json, "portion_type_id");
    m.isDefault = boolean(json, "is_default");
    m.sortOrder = integer(json, "sort_order");
    m.active = boolean(json, "active");
    // The one timestamp of this record: an "updated_at" in the input is not read, so toJson does
    // not give it back.
    m.createdAt = dateTime(json, "created_at");
    return m;
}

// Unset fields keep their keys in the result, with value() choosing what is written for them.
Json ProductPortionTypesModel::toJson() const
{
    using jsonfield::value;
    return Json{{"id", value(id)},
                {"store_id", value(storeId)},
                {"product_id", value(productId)},
                {"portion_type_id", value(portionTypeId)},
                {"is_default", value(isDefault)},
                {"sort_order", value(sortOrder)},
                {"active", value(active)},
                {"created_at", value(createdAt)}};
}

QList<ProductPortionTypesModel> productPortionTypesModelFromJson(const std::string &text)
{
    return parseModelList<ProductPortionTypesModel>(text);
}

} // namespace orvek
