/*
 * Checks that roundMoney brings an amount to two decimals by the value the double really holds,
 * not by the decimal written in the source. A table pairs inputs with results for ties, near ties,
 * negatives, large and tiny amounts. Two further tests cover non-finite values and each whole cent
 * from 0.00 to 100.00.
 */
#include "helpers/utils/money_rounding.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <string>

using orvek::roundMoney;

namespace {

struct Case
{
    double input;
    double expected;
    const char *why;
};

class MoneyRounding : public ::testing::TestWithParam<Case> {};

TEST_P(MoneyRounding, RoundsTheExactBinaryValueTiesAwayFromZero)
{
    const auto &c = GetParam();
    // Compared without a tolerance: 0.1 + 0.2 is slightly above 0.3 and must come back as the very
    // double that the literal 0.30 gives.
    EXPECT_EQ(roundMoney(c.input), c.expected) << c.why;
}

// A true tie needs a value that binary can hold exactly: 0.125 is one eighth, so it goes to 0.13.
// Multiplying by 100 and rounding the product would turn 1.115 into 1.12, which the table rules
// out.
INSTANTIATE_TEST_SUITE_P(
    Table, MoneyRounding,
    ::testing::Values(
        Case{0.125, 0.13, "exact tie in binary goes up"},
        Case{2.675, 2.67, "the double 2.675 lies below 2.675"},
        Case{1.005, 1.00, "the double 1.005 lies below 1.005"},
        Case{1.115, 1.11, "x*100 rounds up to 111.5 in double arithmetic; the exact value is below the tie"},
        Case{0.135, 0.14, "the double 0.135 lies above 0.135"},
        Case{10.075, 10.07, "below the tie"},
        Case{0.285, 0.28, "below the tie"},
        Case{8.345, 8.35, "above the tie"},
        Case{0.005, 0.01, "smallest cent, above the tie"},
        Case{0.015, 0.01, "below the tie"},
        Case{0.4995, 0.50, "worked example's weighed line tax"},
        Case{4.1625, 4.16, "worked example's weighed line base"},
        Case{34.1625, 34.16, "worked example's subtotal"},
        Case{0.1 + 0.2, 0.30, "float noise above"},
        Case{0.3 * 3, 0.90, "float noise below"},
        Case{19.999, 20.00, "carries into the units"},
        Case{2.5, 2.50, "already two decimals"},
        Case{1234567.895, 1234567.90, "large amount"},
        Case{-0.125, -0.13, "negative tie goes away from zero, as the fixed text does"},
        Case{-2.675, -2.67, "negative below the tie"},
        Case{1e-20, 0.0, "tiny amounts vanish"},
        Case{0.0, 0.0, "zero"},
        Case{1e17, 1e17, "whole numbers stay"}),
    [](const ::testing::TestParamInfo<Case> &info) { return "case" + std::to_string(info.index); });

TEST(MoneyRoundingSpecial, NonFiniteValuesPassThrough)
{
    // NaN is not equal to itself, so EXPECT_EQ would fail here even for a correct result.
    EXPECT_TRUE(std::isnan(roundMoney(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(roundMoney(std::numeric_limits<double>::infinity()), std::numeric_limits<double>::infinity());
}

TEST(MoneyRoundingSpecial, MatchesParsingTheRoundedText)
{
    // Every cent value up to 100 must come back as the double that parsing its text gives.
    for (int cents = 0; cents <= 10000; ++cents) {
        // Cents below ten need the extra zero: 1205 gives "12", ".", "0" and "5", that is 12.05,
        // where leaving it out would give 12.5.
        const double parsed = std::stod(std::to_string(cents / 100) + "." + (cents % 100 < 10 ? "0" : "")
                                        + std::to_string(cents % 100));
        // ASSERT stops at the first wrong amount instead of printing up to ten thousand failures.
        ASSERT_EQ(roundMoney(parsed), parsed) << cents;
    }
}

} // namespace
