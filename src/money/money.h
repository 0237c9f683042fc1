#pragma once

#include "money/scaled_decimal.h"

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvek {

// An amount of money in whole minor units (cents). Amounts are read from texts
// and doubles as the decimal they are written as, rounded half-up (0.185 is
// 0.19, 1.005 is 1.01, -0.185 is -0.19), and computed in whole cents from then
// on, so the till, the stored bill and the receipt never round apart.
// The largest, 9,999,999,999,999.99, has fifteen digits, which a double always
// carries exactly: an amount written to JSON or SQLite as a number reads back
// the same. Readings (parse, fromDouble, ofDouble, toDouble): scaled::ScaledFigure.
class Money : public scaled::ScaledFigure<Money, 2, 999'999'999'999'999>
{
public:
    static constexpr std::int64_t kLargestCents = kLargest;

    constexpr Money() = default;
    static constexpr Money fromCents(std::int64_t cents) { return Money(cents); }
    static constexpr Money fromScaledUnits(std::int64_t cents) { return Money(cents); }

    constexpr std::int64_t cents() const { return cents_; }
    constexpr std::int64_t scaledUnits() const { return cents_; }
    // The one text form: "-1234.50". Grouping and a currency symbol are the
    // display's, not the amount's.
    std::string text() const;

    constexpr bool isZero() const { return cents_ == 0; }
    constexpr bool isNegative() const { return cents_ < 0; }
    constexpr bool isPositive() const { return cents_ > 0; }
    constexpr Money abs() const { return Money(cents_ < 0 ? -cents_ : cents_); }
    // This amount times numerator / denominator, rounded half-up once (a share
    // of an amount: the tax of 2 of 3 pieces). denominator above 0.
    Money scaledBy(std::int64_t numerator, std::int64_t denominator) const;

    constexpr Money operator-() const { return Money(-cents_); }
    constexpr Money operator+(Money other) const { return Money(cents_ + other.cents_); }
    constexpr Money operator-(Money other) const { return Money(cents_ - other.cents_); }
    constexpr Money &operator+=(Money other) { cents_ += other.cents_; return *this; }
    constexpr Money &operator-=(Money other) { cents_ -= other.cents_; return *this; }
    constexpr auto operator<=>(const Money &) const = default;

private:
    constexpr explicit Money(std::int64_t cents) : cents_(cents) {}
    std::int64_t cents_ = 0;
};

constexpr Money max(Money a, Money b) { return a < b ? b : a; }
constexpr Money min(Money a, Money b) { return a < b ? a : b; }

} // namespace orvek
