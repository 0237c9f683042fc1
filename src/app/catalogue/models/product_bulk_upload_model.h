#pragma once

#include "core/utils/json_fields.h"

namespace orvek {

// The answer of the bulk import ("bulk-product-import"): the backend's summary,
// its counts and what was wrong with the skipped rows ("errors", the first of them).
struct ProductBulkUploadModel
{
    std::optional<QString> message;
    std::optional<qint64> totalRows;
    std::optional<qint64> inserted;
    std::optional<qint64> skipped;
    std::optional<qint64> newCategoriesCreated;
    std::optional<qint64> newTaxesCreated;
    QStringList rowProblems; // "Row 3: price \"abc\" is not a number"

    static ProductBulkUploadModel fromJson(const Json &json);
    Json toJson() const;
};

} // namespace orvek
