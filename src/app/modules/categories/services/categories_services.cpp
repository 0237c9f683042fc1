/*
 * Reads the product categories, sorted by name, by handing a query and a row parser to readList().
 */
#include "modules/categories/services/categories_services.h"

#include "helpers/services/list_read.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

CategoriesServices::CategoriesServices(BackendClient &client) : client_(&client) {}

QCoro::Task<std::optional<QList<CategoriesModel>>> CategoriesServices::fetchCategories() const
{
    BackendClient *client = client_;
    // Captures the client pointer and not the service, so the query itself does not need this
    // object.
    auto query = [client]() {
        return client->from(QStringLiteral("product_categories"))
            .select()
            .order(QStringLiteral("name"), true, false)
            .execute();
    };
    auto read = readList<CategoriesModel>(QStringLiteral("fetchCategories"), query, &categoriesModelFromJson);
    co_return co_await read;
}

} // namespace orvek
