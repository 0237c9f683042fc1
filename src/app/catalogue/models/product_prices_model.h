#pragma once

#include "core/utils/json_fields.h"

namespace orvek {

// The price of one product for one price list and one portion type ("product_prices").
struct ProductPricesModel
{
    std::optional<QString> id;
    std::optional<QString> storeId;
    std::optional<QString> productId;
    std::optional<QString> priceListId;
    std::optional<QString> portionTypeId;
    std::optional<Money> price;
    std::optional<bool> active;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    static ProductPricesModel fromJson(const Json &json);
    Json toJson() const;
};

QList<ProductPricesModel> productPricesModelFromJson(const std::string &text);

} // namespace orvek
