/*
 * Reads money, quantities and rates from JSON through one shared helper that picks the conversion
 * by the value's JSON type. Each public reader supplies its type's decimals and bound, then wraps
 * the resulting units, passing an empty result on.
 */
#include "money/money_json.h"

#include "json/ordered_json.h"
#include "money/scaled_decimal.h"

#include <limits>

namespace orvek {

namespace {

std::optional<std::int64_t> scaledFromJson(const Json &value, int scale, std::int64_t largest)
{
    if (value.is_number_integer() || value.is_number_unsigned()) {
        // Whole numbers are exact as they are; only their size is checked.
        const std::int64_t unit = scaled::powerOfTen(scale);
        // Checking against the bound divided by the unit keeps the multiplication from
        // overflowing: for money, 9,999,999,999,999 is the largest whole number taken.
        const std::int64_t whole = largest / unit;
        // Tested first because is_number_integer() also holds for unsigned values, and one above
        // the int64 range would turn negative if read as signed.
        if (value.is_number_unsigned()) {
            const auto n = value.get<std::uint64_t>();
            return n <= std::uint64_t(whole) ? std::optional(std::int64_t(n) * unit) : std::nullopt;
        }
        const auto n = value.get<std::int64_t>();
        return n >= -whole && n <= whole ? std::optional(n * unit) : std::nullopt;
    }
    if (value.is_number_float())
        return scaled::fromDouble(value.get<double>(), scale, largest);
    // The text is borrowed by reference, so parsing makes no copy of it.
    if (value.is_string())
        return scaled::parse(value.get_ref<const std::string &>(), scale, largest);
    return std::nullopt;
}

} // namespace

std::optional<Money> moneyFromJson(const Json &value)
{
    const auto cents = scaledFromJson(value, Money::kDecimals, Money::kLargestCents);
    return cents ? std::optional(Money::fromCents(*cents)) : std::nullopt;
}

std::optional<DecimalQuantity> quantityFromJson(const Json &value)
{
    const auto thousandths = scaledFromJson(value, DecimalQuantity::kDecimals, DecimalQuantity::kLargest);
    return thousandths ? std::optional(DecimalQuantity::fromThousandths(*thousandths)) : std::nullopt;
}

std::optional<PercentRate> rateFromJson(const Json &value)
{
    const auto rate = scaledFromJson(value, PercentRate::kDecimals, PercentRate::kLargest);
    return rate ? std::optional(PercentRate::fromTenThousandths(*rate)) : std::nullopt;
}

Json moneyJson(Money amount) { return Json(amount.toDouble()); }

} // namespace orvek
