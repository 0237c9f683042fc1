#pragma once

#include "catalogue/models/product_model.h"
#include "catalogue/models/product_portion_model.h"
#include "catalogue/models/product_portion_types_model.h"

#include <QCoroTask>
#include <QList>
#include <functional>
#include <optional>

namespace orvek {

// One choice of the portion picker.
struct PortionDisplay
{
    ProductPortionTypesModel portionType;
    ProductPortionModel portion;
    std::optional<Money> price;
};

// The portion dialog: answers the index of the chosen entry, or nothing.
using PortionChooser =
    std::function<QCoro::Task<std::optional<int>>(const ProductModel &product, const QList<PortionDisplay> &choices)>;

// The line editor of a product sold at a price set at the till; answers the
// edited candidate, or nothing when dismissed.
using LineEditor = std::function<QCoro::Task<std::optional<ProductModel>>(const ProductModel &product)>;

} // namespace orvek
