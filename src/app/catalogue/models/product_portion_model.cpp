/*
 * Carries a portion type between JSON and its struct: fromJson and toJson name the same nine keys,
 * so a field added to one needs its twin in the other, and the list parser applies the same record
 * type to a whole text.
 */
#include "catalogue/models/product_portion_model.h"

namespace orvek {

ProductPortionModel ProductPortionModel::fromJson(const Json &json)
{
    using namespace jsonfield;
    ProductPortionModel m;
    m.id = text(json, "id");
    m.storeId = text(json, "store_id");
    m.code = text(json, "code");
    m.label = text(json, "label");
    m.printLabel = text(json, "print_label");
    m.sortOrder = integer(json, "sort_order");
    m.active = boolean(json, "active");
    m.createdAt = dateTime(json, "created_at");
    m.updatedAt = dateTime(json, "updated_at");
    return m;
}

// Each key is written whether or not its field is set; value() decides what stands for an absent
// one.
Json ProductPortionModel::toJson() const
{
    using jsonfield::value;
    return Json{{"id", value(id)},
                {"store_id", value(storeId)},
                {"code", value(code)},
                {"label", value(label)},
                {"print_label", value(printLabel)},
                {"sort_order", value(sortOrder)},
                {"active", value(active)},
                {"created_at", value(createdAt)},
                {"updated_at", value(updatedAt)}};
}

QList<ProductPortionModel> productPortionModelFromJson(const std::string &text)
{
    return parseModelList<ProductPortionModel>(text);
}

} // namespace orvek
