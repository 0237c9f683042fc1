#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace orvek::test {

// How an amount as written reads in cents: decimal half-up of the decimal, not of
// the double nearest to it (0.185 is stored as 0.18499999999999999778, yet is
// 0.19). The same table drives the money library's tests, the order engine's and
// the backend's bill writer's, so that the three round alike.
struct MoneyRoundingCase
{
    std::string_view written;
    std::int64_t cents;
};

inline const std::vector<MoneyRoundingCase> &moneyRoundingCases()
{
    static const std::vector<MoneyRoundingCase> cases = {
        {"0", 0},
        {"0.185", 19},
        {"1.005", 101},
        {"2.675", 268},
        {"8.345", 835},
        {"10.075", 1008},
        {"0.125", 13},
        {"0.115", 12},
        {"1.234", 123},
        {"1.235", 124},
        {"0.005", 1},
        {"0.0049", 0},
        {"1.0049999", 100},
        {"4.1625", 416},
        {"0.4995", 50},
        {"0.37", 37},
        {"12.5", 1250},
        {"100", 10000},
        {"1234567.891", 123456789},
        {"9999999999.995", 1000000000000},
        {"1e2", 10000},
        {"1.5e-2", 2},
        {"-0.185", -19},
        {"-1.005", -101},
        {"-0.005", -1},
        {"-0.004", 0},
        {"-2.675", -268},
    };
    return cases;
}

// Texts that are not plain decimal amounts, or lie beyond any amount a bill takes.
inline const std::vector<std::string_view> &refusedMoneyTexts()
{
    static const std::vector<std::string_view> texts = {
        "", "0x10", "1e999", "NaN", "nan", "inf", "-Infinity", " 1", "1 ", "+1", ".5", "5.", "1,000",
        "1e", "1e+", "--1", "1.2.3", "12abc", "10000000000000", "1e1000", "\u0661\u0662",
    };
    return texts;
}

} // namespace orvek::test
