/*
 * Carries a price row to and from JSON; the amount belongs to the product, price list and portion
 * type ids together, so these three have to survive both directions along with it.
 */
#include "catalogue/models/product_prices_model.h"

namespace orvek {

ProductPricesModel ProductPricesModel::fromJson(const Json &json)
{
    using namespace jsonfield;
    ProductPricesModel m;
    m.id = text(json, "id");
    m.storeId = text(json, "store_id");
    m.productId = text(json, "product_id");
    m.priceListId = text(json, "price_list_id");
    m.portionTypeId = text(json, "portion_type_id");
    // Read through money() because the field is a Money, not a bare number; toJson hands the same
    // type to value().
    m.price = money(json, "price");
    m.active = boolean(json, "active");
    m.createdAt = dateTime(json, "created_at");
    m.updatedAt = dateTime(json, "updated_at");
    return m;
}

// The key names must match those in fromJson exactly, and an unset field still gets its key.
Json ProductPricesModel::toJson() const
{
    using jsonfield::value;
    return Json{{"id", value(id)},
                {"store_id", value(storeId)},
                {"product_id", value(productId)},
                {"price_list_id", value(priceListId)},
                {"portion_type_id", value(portionTypeId)},
                {"price", value(price)},
                {"active", value(active)},
                {"created_at", value(createdAt)},
                {"updated_at", value(updatedAt)}};
}

QList<ProductPricesModel> productPricesModelFromJson(const std::string &text)
{
    return parseModelList<ProductPricesModel>(text);
}

} // namespace orvek
