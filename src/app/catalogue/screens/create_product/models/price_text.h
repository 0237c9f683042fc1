#pragma once

#include "money/money.h"

#include <QString>
#include <optional>

namespace orvek {

// A price typed by staff: "12.50", "12,50" (a decimal comma), " 7 ". Nothing for
// text that is no number ("1O", "12..5", "abc") or not finite; callers decide what
// an empty field means.
std::optional<double> parsePriceText(const QString &text);

// A price with two decimals, as the editor writes it into a field.
QString priceFieldText(double price);
QString priceFieldText(Money price);

// The price with tax for a price at a rate in percent, and back; a rate of -100 or
// below has no price before tax: 0.
double priceWithTax(double price, double ratePercent);
double priceBeforeTax(double priceWithTax, double ratePercent);

} // namespace orvek
