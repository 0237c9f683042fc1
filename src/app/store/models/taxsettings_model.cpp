/*
 * Reads and writes a tax configuration as JSON, field by field under the same six keys in both
 * directions, and decodes a whole list from text.
 */
#include "store/models/taxsettings_model.h"

namespace orvek {

TaxsettingsModel TaxsettingsModel::fromJson(const Json &json)
{
    using namespace jsonfield;
    TaxsettingsModel m;
    m.id = text(json, "id");
    m.storeId = text(json, "store_id");
    m.name = text(json, "name");
    // Kept as an optional number, so that a missing rate stays distinct from a rate of 0.
    m.rate = real(json, "rate");
    m.isDefault = boolean(json, "is_default");
    m.createdAt = dateTime(json, "created_at");
    return m;
}

Json TaxsettingsModel::toJson() const
{
    using jsonfield::value;
    return Json{{"id", value(id)},     {"store_id", value(storeId)},     {"name", value(name)},
                {"rate", value(rate)}, {"is_default", value(isDefault)}, {"created_at", value(createdAt)}};
}

QList<TaxsettingsModel> taxsettingsModelFromJson(const std::string &text)
{
    // Each list element is decoded through `TaxsettingsModel::fromJson`.
    return parseModelList<TaxsettingsModel>(text);
}

} // namespace orvek
