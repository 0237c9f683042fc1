/*
 * Reads one product's rows from "product_portion_types" by giving readList a query to run and a
 * parser for the answer. The client is kept as a bare pointer, so it must outlive the service and
 * any read still running.
 */
#include "modules/products/services/product_portion_types_services.h"

#include "helpers/services/list_read.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

ProductPortionTypesServices::ProductPortionTypesServices(BackendClient &client) : client_(&client) {}

QCoro::Task<std::optional<QList<ProductPortionTypesModel>>>
ProductPortionTypesServices::fetchProductPortionTypes(QString productId) const
{
    BackendClient *client = client_;
    // The closure copies the pointer and the id, so running it needs neither this object nor the
    // parameter.
    auto query = [client, productId]() {
        return client->from(QStringLiteral("product_portion_types"))
            .select()
            .eq(QStringLiteral("product_id"), productId)
            .execute();
    };
    auto read = readList<ProductPortionTypesModel>(QStringLiteral("fetchProductPortionTypes"), query,
                                                   &productPortionTypesModelFromJson, {.authRetry = false});
    co_return co_await read;
}

} // namespace orvek
