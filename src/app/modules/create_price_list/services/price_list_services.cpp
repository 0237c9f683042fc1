/*
 * Hands the read of "price_lists" to the shared store-scoped helper, together with the optional
 * name text and the function that builds a model from JSON; the helper's result is returned
 * unchanged.
 */
#include "modules/create_price_list/services/price_list_services.h"

#include "helpers/services/store_scoped_read.h"

namespace orvek {

PriceListServices::PriceListServices(BackendClient &client) : client_(&client) {}

QCoro::Task<std::optional<QList<PriceListModel>>> PriceListServices::fetchPriceLists(std::optional<QString> name) const
{
    auto read = readStoreList<PriceListModel>(*client_, {QStringLiteral("fetchPriceLists"), QStringLiteral("price_lists"),
                                                         QStringLiteral("name"), QStringLiteral("name")},
                                              name, &priceListModelFromJson);
    co_return co_await read;
}

} // namespace orvek
