#pragma once

#include "json/ordered_json_fwd.h"
#include "money/order_arithmetic.h"

#include <optional>

// Money and order figures read from and written to JSON: numbers and decimal
// texts alike, exactly (a whole number as it is, a real as the decimal it was
// written as, a text by scaled::parse). Nothing for null, other types, texts
// that are not plain decimals, NaN, infinities and values beyond the bounds.
namespace orvek {

std::optional<Money> moneyFromJson(const Json &value);
std::optional<DecimalQuantity> quantityFromJson(const Json &value);
std::optional<PercentRate> rateFromJson(const Json &value);

// Amounts go on the wire as JSON numbers, which print as their decimal ("35.16").
Json moneyJson(Money amount);

} // namespace orvek
