#pragma once

#include <QString>

namespace orvek {

// A number as people write it: fixed notation whatever its size (never "1e+08"),
// at most `maxDecimals` decimals, trailing zeros and a trailing point dropped.
QString plainNumber(double value, int maxDecimals);

// The same, but with at least one decimal ("1.0", "2.5", "0.125").
QString plainReal(double value, int maxDecimals);

// A figure typed or shown in any script's digits ("١٢٫٥") in ASCII digits with a
// point ("12.5"); every other character stays.
QString asciiFigure(const QString &text);

} // namespace orvek
