/*
 * Maps price lists between the backend's JSON and the struct, one record at a time or as a list
 * from text. Reading and writing use the same seven keys and must stay in step.
 */
#include "catalogue/models/price_list_model.h"

namespace orvek {

PriceListModel PriceListModel::fromJson(const Json &json)
{
    using namespace jsonfield;
    PriceListModel m;
    m.id = text(json, "id");
    m.storeId = text(json, "store_id");
    m.code = text(json, "code");
    m.name = text(json, "name");
    // Stays optional, so a record without the flag is not taken for an inactive list.
    m.active = boolean(json, "active");
    m.createdAt = dateTime(json, "created_at");
    m.updatedAt = dateTime(json, "updated_at");
    return m;
}

Json PriceListModel::toJson() const
{
    using jsonfield::value;
    return Json{{"id", value(id)},           {"store_id", value(storeId)},
                {"code", value(code)},       {"name", value(name)},
                {"active", value(active)},   {"created_at", value(createdAt)},
                {"updated_at", value(updatedAt)}};
}

QList<PriceListModel> priceListModelFromJson(const std::string &text)
{
    return parseModelList<PriceListModel>(text);
}

} // namespace orvek
