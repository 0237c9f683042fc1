#pragma once

#include "core/utils/json_fields.h"

namespace orvek {

// The backend's next barcode of a category ("get_next_category_barcode"); the
// editor uses only `barcode`, the numbering is the backend's.
struct NextCategoryBarcodeModel
{
    std::optional<bool> ok;
    std::optional<qint64> number;
    std::optional<QString> prefix;
    std::optional<QString> barcode;
    std::optional<qint64> padLength;
    std::optional<QString> categoryId;
    std::optional<QString> categoryName;

    static NextCategoryBarcodeModel fromJson(const Json &json);
    Json toJson() const;
};

// One JSON object as text.
NextCategoryBarcodeModel nextCategoryBarcodeModelFromJson(const std::string &text);

} // namespace orvek
