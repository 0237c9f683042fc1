#pragma once

#include "money/money.h"
#include "money/order_arithmetic.h"

#include <QString>
#include <optional>

namespace orvek {

// A price typed by staff: "12.50", "12,50" (a decimal comma), " 7 ", ".5", read as
// the decimal typed, half-up to the cent ("1.005" is 1.01). Nothing for text that is
// no number ("1O", "12..5", "abc"); a number beyond the bounds of Money reads as the
// nearest bound, which no product may have. Callers decide what an empty field means.
std::optional<Money> parsePriceText(const QString &text);

// A price with two decimals, as the editor writes it into a field.
QString priceFieldText(Money price);

// The price with tax of one piece, as the till sells it: the price and its tax at
// the rate, rounded once (lineTax).
Money priceWithTax(Money price, PercentRate rate);
// The price whose price with tax is `withTax`, so that a price typed with tax shows
// the same cents when turned back; where no price reaches it (the tax steps by two
// cents there), a price a cent beside it. A rate of -100 % or below has no price
// before tax: 0.
Money priceBeforeTax(Money withTax, PercentRate rate);

} // namespace orvek
