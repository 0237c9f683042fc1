#pragma once

#include "helpers/utils/json_fields.h"

namespace orvek {

// The answer of the bulk import ("bulk-product-import"): the backend's summary
// and its counts.
struct ProductBulkUploadModel
{
    std::optional<QString> message;
    std::optional<qint64> totalRows;
    std::optional<qint64> inserted;
    std::optional<qint64> skipped;
    std::optional<qint64> newCategoriesCreated;
    std::optional<qint64> newTaxesCreated;

    static ProductBulkUploadModel fromJson(const Json &json);
    Json toJson() const;
};

} // namespace orvek
