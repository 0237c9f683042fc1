#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Decimal numbers held as whole multiples of 10^-scale in a 64-bit integer: the
// one reading and writing of money, quantities and rates. Every rounding here is
// decimal half-up (a tie goes away from zero) of the value as written in decimal,
// so 0.185 at scale 2 is 19 and -0.185 is -19.
namespace orvek::scaled {

// Wide enough for a price times a quantity times a rate (GCC and Clang).
__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;

// 10^n for n from 0 to 18.
std::int64_t powerOfTen(int n);

// A decimal text: an optional "-", digits, optionally "." and digits, optionally
// an exponent ("e" or "E", an optional sign and at most three digits). Nothing
// else: no spaces, no "+" in front, no hex, no "NaN" or "inf", no ".5" or "5.".
// Digits past `scale` round half-up. Nothing when the text is not such a number
// or its magnitude, scaled, is beyond `largest`.
std::optional<std::int64_t> parse(std::string_view text, int scale, std::int64_t largest);

// A double taken as the shortest decimal text that reads back as it (what a
// JSON writer prints for it), then as parse(). Nothing for NaN, infinities and
// magnitudes beyond `largest`.
std::optional<std::int64_t> fromDouble(double value, int scale, std::int64_t largest);

// The nearest double to value * 10^-scale (exact reading of the decimal).
double toDouble(std::int64_t value, int scale);

// "-12.345" for (-12345, 3): always `scale` decimals, no grouping, "-" only
// below zero.
std::string text(std::int64_t value, int scale);

// numerator / denominator rounded half-up; denominator above 0.
Int128 roundedQuotient(Int128 numerator, Int128 denominator);

// fromDouble for values the program made itself: NaN and infinities give 0,
// finite values beyond the bounds the nearest bound.
std::int64_t nearestFromDouble(double value, int scale, std::int64_t largest);

// The readings every scaled figure shares (money, quantities, rates). Self
// derives from it, with a static fromScaledUnits(std::int64_t) and a
// scaledUnits() const.
template <typename Self, int Scale, std::int64_t Largest>
class ScaledFigure
{
public:
    static constexpr int kDecimals = Scale;
    static constexpr std::int64_t kLargest = Largest;

    // A decimal text; see scaled::parse.
    static std::optional<Self> parse(std::string_view text)
    {
        const auto units = scaled::parse(text, Scale, Largest);
        return units ? std::optional(Self::fromScaledUnits(*units)) : std::nullopt;
    }
    // A double as the decimal it prints as; nothing for NaN, infinities and
    // values beyond the bounds.
    static std::optional<Self> fromDouble(double value)
    {
        const auto units = scaled::fromDouble(value, Scale, Largest);
        return units ? std::optional(Self::fromScaledUnits(*units)) : std::nullopt;
    }
    // The same, for values the program made itself: NaN and infinities give 0,
    // finite values beyond the bounds the nearest bound.
    static Self ofDouble(double value) { return Self::fromScaledUnits(nearestFromDouble(value, Scale, Largest)); }

    // The nearest double: what the decimal text reads as.
    double toDouble() const { return scaled::toDouble(static_cast<const Self &>(*this).scaledUnits(), Scale); }

    constexpr auto operator<=>(const ScaledFigure &) const = default;
};

} // namespace orvek::scaled
