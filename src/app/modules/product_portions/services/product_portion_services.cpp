/*
 * Fetches portion types by handing the table, its filter and sort columns and the row reader to
 * the shared store list read.
 */
#include "modules/product_portions/services/product_portion_services.h"

#include "helpers/services/store_scoped_read.h"

namespace orvek {

// Only a pointer is kept, so the client must outlive this service.
ProductPortionServices::ProductPortionServices(BackendClient &client) : client_(&client) {}

QCoro::Task<std::optional<QList<ProductPortionModel>>> ProductPortionServices::fetchPortions(std::optional<QString> label) const
{
    auto read = readStoreList<ProductPortionModel>(
        *client_, {QStringLiteral("fetchPortions"), QStringLiteral("portion_types"), QStringLiteral("label"),
                   QStringLiteral("sort_order")},
        label, &productPortionModelFromJson);
    co_return co_await read;
}

} // namespace orvek
