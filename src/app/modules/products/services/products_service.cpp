/*
 * Reads the product list and one product's printer mappings. Each method builds a closure that
 * assembles a request from copied arguments, then hands it with a row parser to readList and
 * awaits the result. The two reads differ in their options: the product list keeps readList's
 * defaults, while the mappings switch off both authRetry and report. The client is held by pointer
 * and must outlive the reads.
 */
#include "modules/products/services/products_service.h"

#include "helpers/services/list_read.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

ProductServices::ProductServices(BackendClient &client) : client_(&client) {}

QCoro::Task<std::optional<QList<ProductModel>>> ProductServices::fetchProducts(std::optional<QString> categoryId,
                                                                               std::optional<QString> name) const
{
    BackendClient *client = client_;
    auto query = [client, categoryId, name]() {
        auto builder = client->from(QStringLiteral("products"))
                           .select(QStringLiteral("*, product_prices(count), product_printer_numbers(printer_no)"));
        // This filter and the text search below add up: with both given, a product must satisfy
        // both.
        if (categoryId)
            builder.eq(QStringLiteral("category_id"), *categoryId);
        // The search text "cola" becomes "%cola%" and may match in either the name or the barcode.
        // Empty text becomes "%%", which matches whatever has a name or a barcode.
        if (name) {
            // Quoted by the filter, so commas or parentheses in the text stay text.
            const QString pattern = QStringLiteral("%") + *name + QStringLiteral("%");
            builder.or_({Filter::ilike(QStringLiteral("name"), pattern), Filter::ilike(QStringLiteral("barcode"), pattern)});
        }
        // Ascending by name, with nameless products last.
        builder.order(QStringLiteral("name"), true, false);
        return builder.execute();
    };
    auto read = readList<ProductModel>(QStringLiteral("fetchProducts"), query, &productModelFromJson);
    co_return co_await read;
}

QCoro::Task<std::optional<QList<ProductPrinterMappingModel>>>
ProductServices::fetchProductPrinterMappings(QString productId) const
{
    BackendClient *client = client_;
    auto query = [client, productId]() {
        return client->from(QStringLiteral("product_printer_numbers"))
            .select()
            .eq(QStringLiteral("product_id"), productId)
            .execute();
    };
    auto read = readList<ProductPrinterMappingModel>(QStringLiteral("fetchProductPrinterMappings"), query,
                                                     &productPrinterMappingModelFromJson,
                                                     {.authRetry = false, .report = false});
    co_return co_await read;
}

} // namespace orvek
