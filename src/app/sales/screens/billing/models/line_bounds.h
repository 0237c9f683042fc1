#pragma once

#include "catalogue/models/product_model.h"
#include "money/money_bounds.h"

#include <QString>
#include <optional>

namespace orvek {

// The largest amount and price one order line may carry, whatever sets them (the
// keypad, the line editor, the scale, a held order coming back). A barcode keyed in
// before "*" or "₹" by mistake must not become a line of millions, and a line total
// must stay exact in cents and readable on the receipt.
namespace linebounds {

inline constexpr double largestAmount = 99999;        // pieces or kilograms of one line
// One piece or kilogram: the largest price a product may have
// (moneybounds::kLargestPrice), so that whatever the catalogue takes the till sells.
inline constexpr Money largestUnitPrice = moneybounds::kLargestPrice;

// The message that refuses an amount or a price, translated; nothing when it is
// within bounds. An amount that is not a number counts as out of bounds.
std::optional<QString> amountProblem(double amount);
std::optional<QString> priceProblem(Money price);
// Both, for a whole line: its weight or quantity, and its price.
std::optional<QString> lineProblem(const ProductModel &line);

} // namespace linebounds

} // namespace orvek
