#pragma once

#include "catalogue/models/product_prices_model.h"

#include <QCoroTask>
#include <optional>

namespace orvek {

class BackendClient;

// Reads and writes of "product_prices": a product's prices per price list and portion.
class ProductPricesServices
{
public:
    explicit ProductPricesServices(BackendClient &client);
    QCoro::Task<std::optional<QList<ProductPricesModel>>> fetchProductPrices(
        QString productId, std::optional<QString> priceListId = std::nullopt) const;
    // Makes the product's price rows exactly these (price list, portion type, price),
    // each active; an empty list removes them all. True when done; a failure is
    // logged and reported, and leaves the old rows beside any new ones.
    QCoro::Task<bool> upsertProductPrices(QList<ProductPricesModel> prices, QString productId) const;

private:
    BackendClient *client_;
};

} // namespace orvek
