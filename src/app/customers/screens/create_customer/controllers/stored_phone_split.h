#pragma once

#include <QString>
#include <optional>

namespace orvek {

struct SplitPhone
{
    QString dialCode; // "+" and the country calling code
    QString national; // the national significant number
};

// Splits a stored phone number by its leading calling code, with no default
// country: characters other than digits and "+" are dropped and a leading "+",
// "00" or "011" is taken off, so "+919876543210", "00919876543210" and
// "919876543210" all give "+91" and "9876543210". Nothing when the leading
// digits form no known calling code or the rest is no number of that country.
std::optional<SplitPhone> splitStoredPhone(const QString &text);

} // namespace orvek
