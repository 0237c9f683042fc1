/*
 * Reads a product's price rows, optionally for one price list, and replaces them as a whole. The
 * write turns each model into a row and passes the set to replaceProductRows, which upserts it and
 * deletes the product's other rows.
 */
#include "catalogue/services/product_prices_services.h"

#include "core/services/list_read.h"
#include "core/session/session.h"
#include "catalogue/services/catalogue_writes.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

ProductPricesServices::ProductPricesServices(BackendClient &client) : client_(&client) {}

QCoro::Task<std::optional<QList<ProductPricesModel>>>
ProductPricesServices::fetchProductPrices(QString productId, std::optional<QString> priceListId) const
{
    BackendClient *client = client_;
    auto query = [client, productId, priceListId]() {
        auto builder = client->from(QStringLiteral("product_prices")).select();
        builder.eq(QStringLiteral("product_id"), productId);
        // Only an absent price list drops this filter and brings the prices of all lists.
        if (priceListId)
            builder.eq(QStringLiteral("price_list_id"), *priceListId);
        return builder.execute();
    };
    auto read = readList<ProductPricesModel>(QStringLiteral("fetchProductPrices"), query,
                                             {.authRetry = false});
    co_return co_await read;
}

QCoro::Task<bool> ProductPricesServices::upsertProductPrices(QList<ProductPricesModel> prices, QString productId) const
{
    // Sent as it is, also when nobody is signed in.
    const std::optional<QString> storeId = sessionStoreId(*client_);
    Json rows = Json::array();
    // From each model only the price list, the portion type and the price are taken; the product
    // is the argument's. The set must cover all of the product's price lists: if L1 and L2 are
    // stored and only L1's prices are passed, L2's rows are deleted. Prices fetched for a single
    // list are therefore not enough to send back.
    for (const ProductPricesModel &price : prices)
        rows.push_back({{"store_id", jsonfield::value(storeId)},
                        {"product_id", productId.toStdString()},
                        {"price_list_id", jsonfield::value(price.priceListId)},
                        {"portion_type_id", jsonfield::value(price.portionTypeId)},
                        {"price", jsonfield::value(price.price)},
                        {"active", true}});
    auto replaced = replaceProductRows(*client_,
                                       {.operation = QStringLiteral("upsertProductPrices"),
                                        .table = QStringLiteral("product_prices"),
                                        .productId = productId,
                                        .uniqueKey = QStringLiteral("product_id,price_list_id,portion_type_id")},
                                       rows);
    co_return co_await replaced;
}

} // namespace orvek
