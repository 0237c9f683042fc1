/*
 * Reads and replaces the rows that tie a product to its portion types. The read is a plain query
 * by product, while the write builds one row per portion type id and leaves the upsert and the
 * delete to replaceProductRows.
 */
#include "catalogue/services/product_portion_types_services.h"

#include "core/services/list_read.h"
#include "core/session/session.h"
#include "catalogue/services/catalogue_writes.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

ProductPortionTypesServices::ProductPortionTypesServices(BackendClient &client) : client_(&client) {}

QCoro::Task<std::optional<QList<ProductPortionTypesModel>>>
ProductPortionTypesServices::fetchProductPortionTypes(QString productId) const
{
    BackendClient *client = client_;
    auto query = [client, productId]() {
        return client->from(QStringLiteral("product_portion_types"))
            .select()
            .eq(QStringLiteral("product_id"), productId)
            .execute();
    };
    // With authRetry off, an authorisation failure is not followed by a renewed session and a
    // second try.
    auto read = readList<ProductPortionTypesModel>(QStringLiteral("fetchProductPortionTypes"), query, {.authRetry = false});
    co_return co_await read;
}

QCoro::Task<bool> ProductPortionTypesServices::upsertProductPortionTypes(QStringList portionTypeIds,
                                                                         QString productId) const
{
    const std::optional<QString> storeId = sessionStoreId(*client_);
    Json rows = Json::array();
    // The flags are sent with every row, so a pair that is already stored goes back to not default
    // and active. An empty list builds no rows, and replaceProductRows then only deletes.
    for (const QString &portionTypeId : portionTypeIds)
        rows.push_back({{"product_id", productId.toStdString()},
                        {"portion_type_id", portionTypeId.toStdString()},
                        {"store_id", jsonfield::value(storeId)},
                        {"is_default", false},
                        {"active", true}});
    // The unique key must name the columns of a unique constraint on the table, or Postgres
    // refuses the upsert.
    auto replaced = replaceProductRows(*client_,
                                       {.operation = QStringLiteral("upsertProductPortionTypes"),
                                        .table = QStringLiteral("product_portion_types"),
                                        .productId = productId,
                                        .uniqueKey = QStringLiteral("product_id,portion_type_id")},
                                       rows);
    co_return co_await replaced;
}

} // namespace orvek
