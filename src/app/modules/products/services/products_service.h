#pragma once

#include "modules/products/models/product_model.h"
#include "modules/products/models/product_printer_mapping_model.h"

#include <QCoroTask>
#include <optional>

namespace orvek {

class BackendClient;

// Reads of the "products" table and of a product's kitchen printer mappings.
class ProductServices
{
public:
    explicit ProductServices(BackendClient &client);

    // Every product with its price-row count and printer numbers, by name; narrowed
    // to a category, and to names or barcodes containing the text when one is given
    // (the empty text included).
    QCoro::Task<std::optional<QList<ProductModel>>> fetchProducts(std::optional<QString> categoryId = std::nullopt,
                                                                  std::optional<QString> name = std::nullopt) const;
    QCoro::Task<std::optional<QList<ProductPrinterMappingModel>>> fetchProductPrinterMappings(QString productId) const;

private:
    BackendClient *client_;
};

} // namespace orvek
