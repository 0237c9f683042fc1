#include "helpers/utils/money_rounding.h"

#include <QString>

#include <cmath>
#include <cstdint>

namespace orvek {

double roundMoney(double amount)
{
    if (!std::isfinite(amount) || amount == 0.0)
        return amount;
    const bool negative = amount < 0;
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(amount), &exponent); // |amount| = fraction * 2^exponent
    // |amount| = mantissa * 2^shift exactly, with a 53-bit integer mantissa.
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const int shift = exponent - 53;
    if (shift >= 0)
        return amount; // a whole number: already a multiple of 0.01
    // cents = mantissa * 100 / 2^-shift; mantissa * 100 < 2^60, so it fits.
    const std::uint64_t scaled = mantissa * 100u;
    const int down = -shift;
    std::uint64_t cents = 0;
    if (down < 64) {
        cents = scaled >> down;
        const std::uint64_t remainder = scaled & ((std::uint64_t{1} << down) - 1);
        const std::uint64_t half = std::uint64_t{1} << (down - 1);
        if (remainder >= half)
            ++cents;
    } // else the value is below 2^-4 cents: it rounds to zero
    const double rounded = static_cast<double>(cents) / 100.0; // correctly rounded, like parsing the text
    return negative ? -rounded : rounded;
}

QString moneyText(double amount)
{
    return QString::number(roundMoney(amount), 'f', 2);
}

} // namespace orvek
