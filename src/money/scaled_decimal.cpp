#include "money/scaled_decimal.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace orvek::scaled {

namespace {

constexpr std::int64_t kPowers[] = {1,
                                    10,
                                    100,
                                    1000,
                                    10000,
                                    100000,
                                    1000000,
                                    10000000,
                                    100000000,
                                    1000000000,
                                    10000000000,
                                    100000000000,
                                    1000000000000,
                                    10000000000000,
                                    100000000000000,
                                    1000000000000000,
                                    10000000000000000,
                                    100000000000000000,
                                    1000000000000000000};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The run of digits starting at `at`; its end.
std::size_t digitsEnd(std::string_view text, std::size_t at)
{
    while (at < text.size() && isDigit(text[at]))
        ++at;
    return at;
}

} // namespace

std::int64_t powerOfTen(int n) { return kPowers[n]; }

std::optional<std::int64_t> parse(std::string_view text, int scale, std::int64_t largest)
{
    std::size_t at = 0;
    const bool negative = at < text.size() && text[at] == '-';
    if (negative)
        ++at;
    const std::size_t integerBegin = at;
    at = digitsEnd(text, at);
    const std::string_view integerDigits = text.substr(integerBegin, at - integerBegin);
    if (integerDigits.empty())
        return std::nullopt;
    std::string_view fractionDigits;
    if (at < text.size() && text[at] == '.') {
        const std::size_t fractionBegin = ++at;
        at = digitsEnd(text, at);
        fractionDigits = text.substr(fractionBegin, at - fractionBegin);
        if (fractionDigits.empty())
            return std::nullopt;
    }
    int exponent = 0;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        bool exponentNegative = false;
        if (at < text.size() && (text[at] == '-' || text[at] == '+'))
            exponentNegative = text[at++] == '-';
        const std::size_t exponentBegin = at;
        at = digitsEnd(text, at);
        const std::size_t exponentLength = at - exponentBegin;
        if (exponentLength == 0 || exponentLength > 3)
            return std::nullopt;
        for (std::size_t i = exponentBegin; i < at; ++i)
            exponent = exponent * 10 + (text[i] - '0');
        if (exponentNegative)
            exponent = -exponent;
    }
    if (at != text.size())
        return std::nullopt;

    // The digits as one run, with the point moved so that the first `kept` of
    // them are the scaled whole number and the next one decides the rounding.
    const long long total = static_cast<long long>(integerDigits.size() + fractionDigits.size());
    const long long kept = static_cast<long long>(integerDigits.size()) + exponent + scale;
    const auto digitAt = [&](long long i) {
        return i < static_cast<long long>(integerDigits.size()) ? integerDigits[std::size_t(i)]
                                                                : fractionDigits[std::size_t(i) - integerDigits.size()];
    };
    UInt128 magnitude = 0;
    const auto limit = static_cast<UInt128>(largest);
    for (long long i = 0; i < kept; ++i) {
        const int digit = i < total ? digitAt(i) - '0' : 0;
        magnitude = magnitude * 10 + unsigned(digit);
        if (magnitude > limit)
            return std::nullopt;
        if (i >= total && magnitude == 0)
            break; // zeros after zeros: stays 0 however far the exponent moves the point
    }
    if (kept >= 0 && kept < total && digitAt(kept) >= '5')
        ++magnitude;
    if (magnitude > limit)
        return std::nullopt;
    const auto value = static_cast<std::int64_t>(magnitude);
    return negative ? -value : value;
}

std::optional<std::int64_t> fromDouble(double value, int scale, std::int64_t largest)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double factor = static_cast<double>(kPowers[scale]);
    // Most values are written with no more decimals than the scale: when the
    // nearest whole number of units reads back as the very same double, that
    // number is the decimal the double was written as (within the 15 digits a
    // double always keeps).
    const double scaledValue = value * factor;
    if (std::fabs(scaledValue) <= static_cast<double>(largest)) {
        const double units = std::nearbyint(scaledValue);
        if (units / factor == value && std::fabs(units) < 1e15)
            return static_cast<std::int64_t>(units);
    } else if (std::fabs(scaledValue) > 2.0 * static_cast<double>(largest) + 2.0) {
        return std::nullopt;
    }
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (written.ec != std::errc())
        return std::nullopt;
    return parse(std::string_view(buffer, std::size_t(written.ptr - buffer)), scale, largest);
}

std::int64_t nearestFromDouble(double value, int scale, std::int64_t largest)
{
    if (const auto exact = fromDouble(value, scale, largest))
        return *exact;
    if (!std::isfinite(value))
        return 0;
    return value < 0 ? -largest : largest;
}

double toDouble(std::int64_t value, int scale)
{
    // One correctly rounded division: the double a reader of the text would get
    // (exact for magnitudes below 2^53).
    return static_cast<double>(value) / static_cast<double>(kPowers[scale]);
}

std::string text(std::int64_t value, int scale)
{
    const bool negative = value < 0;
    // Through unsigned, so that the smallest int64 has a magnitude too.
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    if (scale > 0) {
        if (digits.size() <= std::size_t(scale))
            digits.insert(0, std::size_t(scale) + 1 - digits.size(), '0');
        digits.insert(digits.size() - std::size_t(scale), 1, '.');
    }
    return negative ? "-" + digits : digits;
}

Int128 roundedQuotient(Int128 numerator, Int128 denominator)
{
    const bool negative = numerator < 0;
    const Int128 magnitude = negative ? -numerator : numerator;
    Int128 quotient = magnitude / denominator;
    if ((magnitude % denominator) * 2 >= denominator)
        ++quotient;
    return negative ? -quotient : quotient;
}

} // namespace orvek::scaled
