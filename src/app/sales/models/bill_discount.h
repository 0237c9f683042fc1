#pragma once

#include "json/ordered_json_fwd.h"
#include "money/money.h"
#include "money/order_arithmetic.h"

#include <optional>

namespace orvek {

// The bill-level discount as the cashier gave it: what it takes off the bill
// and, when it was given as a percentage of the subtotal, that percentage. The
// amount is what counts: a percentage is worked out once, when it is given, and
// later changes to the order do not rescale it.
struct BillDiscount
{
    Money amount;
    std::optional<PercentRate> percent; // given as this percentage of the subtotal

    bool isGiven() const { return amount.isPositive(); }
    bool operator==(const BillDiscount &) const = default;

    // Two orders made one (a table's order merged into another's): both discounts
    // stay given. The percentage stays only where both orders gave the same one,
    // or only one order gave a discount.
    BillDiscount joinedWith(const BillDiscount &other) const;

    // A held order's "bill_discount": {"given_as": "percent" or "amount",
    // "percent": only for a percentage, "amount": what it takes off}. An object
    // whose amount is not above 0 is no discount; a value of the wrong kind
    // throws ModelFormatError.
    static std::optional<BillDiscount> fromJson(const Json &json);
    Json toJson() const;
};

} // namespace orvek
