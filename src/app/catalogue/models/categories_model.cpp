/*
 * Maps a category between the backend's JSON and the struct. Both directions spell out the same
 * eight keys, so a new field has to be added to each, or it is lost on the way in or out.
 */
#include "catalogue/models/categories_model.h"

namespace orvek {

CategoriesModel CategoriesModel::fromJson(const Json &json)
{
    using namespace jsonfield;
    CategoriesModel m;
    m.id = text(json, "id");
    m.name = text(json, "name");
    // Kept as raw JSON, as is the parent's id, so neither is forced into a text type.
    m.brandId = any(json, "brand_id");
    m.storeId = text(json, "store_id");
    m.parentId = any(json, "parent_id");
    m.createdAt = dateTime(json, "created_at");
    m.autoBarcodeEnabled = boolean(json, "auto_barcode_enabled");
    m.barcodePrefix = text(json, "barcode_prefix");
    return m;
}

Json CategoriesModel::toJson() const
{
    using jsonfield::value;
    // Each key is written whether or not its field is set.
    return Json{{"id", value(id)},
                {"name", value(name)},
                {"brand_id", value(brandId)},
                {"store_id", value(storeId)},
                {"parent_id", value(parentId)},
                {"created_at", value(createdAt)},
                {"auto_barcode_enabled", value(autoBarcodeEnabled)},
                {"barcode_prefix", value(barcodePrefix)}};
}

QList<CategoriesModel> categoriesModelFromJson(const std::string &text)
{
    return parseModelList<CategoriesModel>(text);
}

} // namespace orvek
