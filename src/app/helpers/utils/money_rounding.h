#pragma once

class QString;

namespace orvek {

// Rounds an amount to cents the way a two-decimal fixed text rendering does:
// the multiple of 0.01 nearest to the exact binary value of the double, ties away
// from zero, read back as a double. So 0.125 gives 0.13 while 2.675 gives 2.67,
// because the double written 2.675 lies just below it. printf and to_chars round
// exact ties to even, and x * 100 in double arithmetic can itself round, so neither
// is used here: the double is taken apart into its integer mantissa and exponent
// and the cents are computed exactly.
double roundMoney(double amount);

// The amount rounded as above, written with two decimals: how bills store money as text.
QString moneyText(double amount);

} // namespace orvek
