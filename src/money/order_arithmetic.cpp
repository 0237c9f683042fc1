#include "money/order_arithmetic.h"

#include "money/scaled_decimal.h"

#include <cmath>

namespace orvek {

namespace {

using scaled::Int128;

// ExactAmount's unit is 10^-12 of the money unit: a cent is 10^10 of them.
constexpr Int128 kUnitsPerCent = 10'000'000'000;

// Beyond any amount a bill can hold, yet far from overflowing when a few are added.
constexpr Int128 kSaturated = static_cast<Int128>(1) << 120;

Int128 saturated(Int128 value) { return value > kSaturated ? kSaturated : value < -kSaturated ? -kSaturated : value; }

Int128 saturatedProduct(Int128 a, Int128 b)
{
    Int128 product = 0;
    if (__builtin_mul_overflow(a, b, &product))
        return (a < 0) != (b < 0) ? -kSaturated : kSaturated;
    return saturated(product);
}

} // namespace

ExactAmount ExactAmount::of(Money amount) { return ExactAmount(amount.cents() * kUnitsPerCent); }

ExactAmount ExactAmount::times(Money price, DecimalQuantity quantity)
{
    // cents × 10^10 × thousandths ÷ 10^3
    return ExactAmount(saturatedProduct(static_cast<Int128>(price.cents()) * (kUnitsPerCent / 1000), quantity.thousandths()));
}

ExactAmount ExactAmount::operator+(const ExactAmount &other) const { return ExactAmount(saturated(units_ + other.units_)); }

ExactAmount ExactAmount::operator-(const ExactAmount &other) const { return ExactAmount(saturated(units_ - other.units_)); }

ExactAmount ExactAmount::percent(PercentRate rate) const
{
    // × (rate ÷ 10^4) ÷ 100: exact for bases of whole thousandths of a cent.
    return ExactAmount(scaled::roundedQuotient(saturatedProduct(units_, rate.tenThousandths()), 1'000'000));
}

Money ExactAmount::rounded() const
{
    const Int128 cents = scaled::roundedQuotient(units_, kUnitsPerCent);
    if (cents > Money::kLargestCents)
        return Money::fromCents(Money::kLargestCents);
    if (cents < -Money::kLargestCents)
        return Money::fromCents(-Money::kLargestCents);
    return Money::fromCents(static_cast<std::int64_t>(cents));
}

double ExactAmount::toDouble() const
{
    // Whole cents and the rest apart, so that large amounts keep their cents.
    const Int128 cents = units_ / kUnitsPerCent;
    const Int128 rest = units_ % kUnitsPerCent;
    return (static_cast<double>(cents) + static_cast<double>(rest) / static_cast<double>(kUnitsPerCent)) / 100.0;
}

} // namespace orvek
