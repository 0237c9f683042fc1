/*
 * Joins a product to a portion type by their ids, and carries no label or price of its own.
 */
#pragma once

#include "core/utils/json_fields.h"

namespace orvek {

// One portion type that one product offers ("product_portion_types").
struct ProductPortionTypesModel
{
    std::optional<QString> id;
    std::optional<QString> storeId;
    std::optional<QString> productId;
    std::optional<QString> portionTypeId;
    // Unset is distinct from false, and nothing here limits a product to one default.
    std::optional<bool> isDefault;
    std::optional<qint64> sortOrder;
    std::optional<bool> active;
    std::optional<QDateTime> createdAt;

    static ProductPortionTypesModel fromJson(const Json &json);
    Json toJson() const;
};

QList<ProductPortionTypesModel> productPortionTypesModelFromJson(const std::string &text);

} // namespace orvek
