#pragma once

#include "money/money.h"
#include "money/scaled_decimal.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The decimal arithmetic of an order: quantities to the gram, tax rates to a
// ten-thousandth of a percent, and line amounts kept exact until the one place
// each is rounded. Order of the rounding: a line's tax is its exact base times
// its rate, rounded once; a subtotal is the exact sum of the bases, rounded once.
namespace orvek {

// A line's quantity: pieces, or kilograms to three decimals (the gram).
// Readings: scaled::ScaledFigure.
class DecimalQuantity : public scaled::ScaledFigure<DecimalQuantity, 3, 999'999'999'999'999>
{
public:
    constexpr DecimalQuantity() = default;
    static constexpr DecimalQuantity fromThousandths(std::int64_t thousandths) { return DecimalQuantity(thousandths); }
    static constexpr DecimalQuantity fromScaledUnits(std::int64_t thousandths) { return DecimalQuantity(thousandths); }
    static constexpr DecimalQuantity whole(std::int64_t units) { return DecimalQuantity(units * 1000); }

    constexpr std::int64_t thousandths() const { return thousandths_; }
    constexpr std::int64_t scaledUnits() const { return thousandths_; }
    constexpr auto operator<=>(const DecimalQuantity &) const = default;

private:
    constexpr explicit DecimalQuantity(std::int64_t thousandths) : thousandths_(thousandths) {}
    std::int64_t thousandths_ = 0;
};

// A rate in percent, to four decimals (12.5 % is 125000). Readings:
// scaled::ScaledFigure.
class PercentRate : public scaled::ScaledFigure<PercentRate, 4, 999'999'999'999'999>
{
public:
    constexpr PercentRate() = default;
    static constexpr PercentRate fromTenThousandths(std::int64_t value) { return PercentRate(value); }
    static constexpr PercentRate fromScaledUnits(std::int64_t value) { return PercentRate(value); }

    constexpr std::int64_t tenThousandths() const { return value_; }
    constexpr std::int64_t scaledUnits() const { return value_; }
    constexpr auto operator<=>(const PercentRate &) const = default;

private:
    constexpr explicit PercentRate(std::int64_t value) : value_(value) {}
    std::int64_t value_ = 0;
};

// An amount before its rounding to cents: exact to 10^-12 of the money unit,
// which holds any price times quantity times rate of this file exactly.
class ExactAmount
{
public:
    constexpr ExactAmount() = default;
    static ExactAmount of(Money amount);

    // price × quantity, exact.
    static ExactAmount times(Money price, DecimalQuantity quantity);
    // This amount × rate ÷ 100, exact.
    ExactAmount percent(PercentRate rate) const;

    // Rounded half-up to cents, once (beyond the bounds of Money: the nearest bound).
    Money rounded() const;
    double toDouble() const;

    // Sums and differences saturate far beyond any bill instead of overflowing.
    ExactAmount operator+(const ExactAmount &other) const;
    ExactAmount &operator+=(const ExactAmount &other) { return *this = *this + other; }
    ExactAmount operator-(const ExactAmount &other) const;
    bool operator==(const ExactAmount &other) const { return units_ == other.units_; }
    bool operator<(const ExactAmount &other) const { return units_ < other.units_; }

private:
    explicit ExactAmount(scaled::Int128 units) : units_(units) {}
    scaled::Int128 units_ = 0;
};

// A line's amount before tax: its price times its weight or quantity, exact.
inline ExactAmount lineBase(Money price, DecimalQuantity quantity) { return ExactAmount::times(price, quantity); }
// A line's tax: its exact base at the rate, rounded once.
inline Money lineTax(Money price, DecimalQuantity quantity, PercentRate rate)
{
    return lineBase(price, quantity).percent(rate).rounded();
}

} // namespace orvek
