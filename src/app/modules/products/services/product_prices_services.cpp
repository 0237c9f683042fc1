/*
 * Reads one product's rows from "product_prices", narrowed to one price list on request, through
 * readList with a query closure and a parser. The client is held by pointer and must outlive any
 * read in progress.
 */
#include "modules/products/services/product_prices_services.h"

#include "helpers/services/list_read.h"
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
        // Without a price list the filter is left out and rows of every list come back; an empty
        // but present id still filters.
        if (priceListId)
            builder.eq(QStringLiteral("price_list_id"), *priceListId);
        return builder.execute();
    };
    auto read = readList<ProductPricesModel>(QStringLiteral("fetchProductPrices"), query, &productPricesModelFromJson,
                                             {.authRetry = false});
    co_return co_await read;
}

} // namespace orvek
