#pragma once

#include "modules/products/models/product_prices_model.h"

#include <QCoroTask>
#include <optional>

namespace orvek {

class BackendClient;

// Reads of "product_prices": a product's prices per price list and portion.
class ProductPricesServices
{
public:
    explicit ProductPricesServices(BackendClient &client);
    QCoro::Task<std::optional<QList<ProductPricesModel>>> fetchProductPrices(
        QString productId, std::optional<QString> priceListId = std::nullopt) const;

private:
    BackendClient *client_;
};

} // namespace orvek
