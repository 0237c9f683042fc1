#pragma once

#include "money/money.h"
#include "money/order_arithmetic.h"

// The widest figures a store may set up, shared by the screens that refuse them
// under their field and the backend that refuses them over REST, so that what one
// side takes the other never refuses. Far beyond any real shop, yet small enough
// that a bill of many such lines stays within Money.
namespace orvek::moneybounds {

// A product's price: from 0 (a free item) to ten million.
inline constexpr Money kLargestPrice = Money::fromCents(10'000'000'00);
// A tax rate: from 0 to 100 %.
inline constexpr PercentRate kLargestTaxRate = PercentRate::fromTenThousandths(100'0000);
// A loyalty earn rule's amount per point and its minimum bill amount.
inline constexpr Money kLargestLoyaltyAmount = kLargestPrice;

constexpr bool isSanePrice(Money price) { return !price.isNegative() && price <= kLargestPrice; }

constexpr bool isSaneTaxRate(PercentRate rate)
{
    return rate >= PercentRate::fromTenThousandths(0) && rate <= kLargestTaxRate;
}

// At least a cent: a rule of 0 (or of less than half a cent) would hand out
// points without bound.
constexpr bool isSaneAmountPerPoint(Money amount) { return amount.isPositive() && amount <= kLargestLoyaltyAmount; }

constexpr bool isSaneLoyaltyMinimum(Money amount) { return !amount.isNegative() && amount <= kLargestLoyaltyAmount; }

} // namespace orvek::moneybounds
