/*
 * Formats amounts and takes fractions of them through the shared scaled-decimal helpers.
 */
#include "money/money.h"

namespace orvek {

std::string Money::text() const { return scaled::text(cents_, kDecimals); }

Money Money::scaledBy(std::int64_t numerator, std::int64_t denominator) const
{
    // Widened before multiplying, as the product may exceed 64 bits; 100 cents times 2/3 gives 67.
    return Money(static_cast<std::int64_t>(
        scaled::roundedQuotient(static_cast<scaled::Int128>(cents_) * numerator, denominator)));
}

} // namespace orvek
