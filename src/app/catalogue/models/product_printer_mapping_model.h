#pragma once

#include "core/utils/json_fields.h"

namespace orvek {

// One kitchen printer, by printer number, that a product's ticket items print to
// ("product_printer_numbers").
struct ProductPrinterMappingModel
{
    std::optional<QString> id;
    std::optional<QString> storeId;
    std::optional<QString> productId;
    std::optional<qint64> printerNo;
    std::optional<QString> purpose;
    std::optional<qint64> copies;
    std::optional<bool> active;
    std::optional<qint64> sortOrder;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    static ProductPrinterMappingModel fromJson(const Json &json);
    Json toJson() const;
};

QList<ProductPrinterMappingModel> productPrinterMappingModelFromJson(const std::string &text);

} // namespace orvek
