// The money library both the app and the backend compute with.
#include "money/money.h"
#include "money/money_bounds.h"
#include "money/money_json.h"
#include "money/order_arithmetic.h"
#include "support/money_rounding_cases.h"

#include "json/ordered_json.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace orvek {
namespace {

double moneyWrittenDouble(std::string_view text)
{
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

TEST(Money, TextsDoublesAndJsonRoundTheWrittenDecimalHalfUp)
{
    for (const auto &[written, cents] : test::moneyRoundingCases()) {
        SCOPED_TRACE(std::string(written));
        const auto fromText = Money::parse(written);
        ASSERT_TRUE(fromText);
        EXPECT_EQ(fromText->cents(), cents);
        const auto fromDouble = Money::fromDouble(moneyWrittenDouble(written));
        ASSERT_TRUE(fromDouble);
        EXPECT_EQ(fromDouble->cents(), cents);
        EXPECT_EQ(moneyFromJson(Json(std::string(written))), fromText);
        EXPECT_EQ(moneyFromJson(Json::parse(std::string(written))), fromText);
        // What is written back reads as the same amount.
        EXPECT_EQ(Money::parse(fromText->text()), fromText);
        EXPECT_EQ(Money::fromDouble(fromText->toDouble()), fromText);
    }
}

TEST(Money, RefusesWhatIsNotAPlainDecimalAmount)
{
    for (const auto text : test::refusedMoneyTexts()) {
        SCOPED_TRACE(std::string(text));
        EXPECT_FALSE(Money::parse(text));
        EXPECT_FALSE(moneyFromJson(Json(std::string(text))));
    }
    for (const double value : {std::nan(""), std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(), 1e300, -1e13, 1e13}) {
        SCOPED_TRACE(value);
        EXPECT_FALSE(Money::fromDouble(value));
        EXPECT_FALSE(moneyFromJson(Json(value)));
    }
    EXPECT_FALSE(moneyFromJson(Json()));
    EXPECT_FALSE(moneyFromJson(Json(true)));
    EXPECT_FALSE(moneyFromJson(Json::array({1})));
    EXPECT_FALSE(moneyFromJson(Json(std::int64_t(10'000'000'000'000))));
    EXPECT_EQ(moneyFromJson(Json(std::int64_t(-42))), Money::fromCents(-4200));
    EXPECT_EQ(moneyFromJson(Json(std::uint64_t(7))), Money::fromCents(700));
    // Values the program made itself are brought within the bounds, never refused.
    EXPECT_EQ(Money::ofDouble(std::nan("")), Money());
    EXPECT_EQ(Money::ofDouble(1e300), Money::fromCents(Money::kLargestCents));
    EXPECT_EQ(Money::ofDouble(-1e300), Money::fromCents(-Money::kLargestCents));
}

TEST(Money, TextFormAndArithmetic)
{
    EXPECT_EQ(Money::fromCents(123450).text(), "1234.50");
    EXPECT_EQ(Money::fromCents(-5).text(), "-0.05");
    EXPECT_EQ(Money::fromCents(0).text(), "0.00");
    EXPECT_EQ(Money::fromCents(Money::kLargestCents).text(), "9999999999999.99");
    EXPECT_EQ((Money::fromCents(10) + Money::fromCents(70)).text(), "0.80");
    EXPECT_EQ(Money::fromCents(-250).abs(), Money::fromCents(250));
    // A share rounds once: the tax 1.00 of 3 pieces, for 2 of them.
    EXPECT_EQ(Money::fromCents(100).scaledBy(2, 3), Money::fromCents(67));
    EXPECT_EQ(Money::fromCents(-100).scaledBy(1, 8), Money::fromCents(-13));
    EXPECT_EQ(max(Money::fromCents(-1), Money()), Money());
}

TEST(Money, QuantitiesAndRatesAreDecimalToTheirOwnPlaces)
{
    struct Case
    {
        std::string_view written;
        std::int64_t quantityThousandths;
        std::int64_t rateTenThousandths;
    };
    const Case cases[] = {
        {"0.5", 500, 5000},        {"0.333", 333, 3330},      {"1.0005", 1001, 10005},
        {"0.0005", 1, 5},          {"12.5", 12500, 125000},   {"2", 2000, 20000},
        {"-0.0005", -1, -5},       {"0.00005", 0, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.written));
        EXPECT_EQ(DecimalQuantity::parse(c.written)->thousandths(), c.quantityThousandths);
        EXPECT_EQ(DecimalQuantity::fromDouble(moneyWrittenDouble(c.written))->thousandths(), c.quantityThousandths);
        EXPECT_EQ(PercentRate::parse(c.written)->tenThousandths(), c.rateTenThousandths);
        EXPECT_EQ(PercentRate::fromDouble(moneyWrittenDouble(c.written))->tenThousandths(), c.rateTenThousandths);
    }
    EXPECT_EQ(quantityFromJson(Json(3)), DecimalQuantity::whole(3));
    EXPECT_FALSE(quantityFromJson(Json("0x10")));
    EXPECT_FALSE(rateFromJson(Json(std::nan(""))));
}

// The order of operations of an order's totals, computed in decimal.
TEST(Money, LineTaxesAndSubtotalRoundOnceEach)
{
    const Money price = *Money::parse("12.5");
    const DecimalQuantity weight = *DecimalQuantity::parse("0.333");
    const PercentRate twelve = *PercentRate::parse("12");
    // Base 4.1625, tax 0.4995: 0.50.
    EXPECT_EQ(lineBase(price, weight).rounded(), Money::fromCents(416));
    EXPECT_EQ(lineTax(price, weight, twelve), Money::fromCents(50));
    // 0.5 kg at 0.37 is 0.185: 0.19, on the line and in the subtotal alike.
    EXPECT_EQ(lineBase(*Money::parse("0.37"), *DecimalQuantity::parse("0.5")).rounded(), Money::fromCents(19));
    // Three lines of 0.333 at 0.01 sum to 0.00999 before rounding: 0.01, where
    // rounding each line first would give 0.00.
    ExactAmount sum;
    for (int i = 0; i < 3; ++i)
        sum += lineBase(Money::fromCents(1), DecimalQuantity::fromThousandths(333));
    EXPECT_EQ(sum.rounded(), Money::fromCents(1));
    EXPECT_DOUBLE_EQ(lineBase(Money::fromCents(20000), DecimalQuantity::whole(1)).percent(*PercentRate::parse("18")).toDouble(), 36.0);
    // Tax of a negative base (a refund written with its sign) rounds away from zero too.
    EXPECT_EQ(lineTax(*Money::parse("-0.37"), *DecimalQuantity::parse("0.5"), *PercentRate::parse("100")), Money::fromCents(-19));
    // The largest figures saturate rather than overflow.
    const Money top = Money::fromCents(Money::kLargestCents);
    const DecimalQuantity most = DecimalQuantity::fromThousandths(DecimalQuantity::kLargest);
    EXPECT_EQ(lineTax(top, most, PercentRate::fromTenThousandths(PercentRate::kLargest)), top);
}

// Against exact arithmetic on the decimal texts: random amounts with up to five
// decimals read as text and as the double printed from them.
TEST(Money, RandomDecimalsAgreeWithTheirTextAndTheirDouble)
{
    std::mt19937_64 random(47);
    for (int i = 0; i < 20000; ++i) {
        const std::int64_t hundredThousandths = std::int64_t(random() % 100'000'000'000ULL) - 50'000'000'000LL;
        const std::int64_t magnitude = hundredThousandths < 0 ? -hundredThousandths : hundredThousandths;
        std::int64_t cents = magnitude / 1000 + (magnitude % 1000 >= 500 ? 1 : 0);
        cents = hundredThousandths < 0 ? -cents : cents;
        const std::string text = (hundredThousandths < 0 ? "-" : "") + std::to_string(magnitude / 100000) + "."
                                 + std::string(5 - std::to_string(magnitude % 100000).size(), '0')
                                 + std::to_string(magnitude % 100000);
        SCOPED_TRACE(text);
        ASSERT_EQ(Money::parse(text)->cents(), cents);
        ASSERT_EQ(Money::fromDouble(moneyWrittenDouble(text))->cents(), cents);
    }
}

// Doubles of every kind, not only those printed from short decimals: reading one
// must give what its printed text gives.
TEST(Money, AnyDoubleReadsAsTheTextItPrintsAs)
{
    std::mt19937_64 random(4747);
    std::uniform_real_distribution<double> amounts(-1e6, 1e6);
    for (int i = 0; i < 20000; ++i) {
        const double value = i % 2 ? amounts(random) : std::round(amounts(random) * 1000) / 1000;
        char buffer[64];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        const std::string printed(buffer, end);
        SCOPED_TRACE(printed);
        ASSERT_EQ(Money::fromDouble(value), Money::parse(printed));
        ASSERT_EQ(DecimalQuantity::fromDouble(value), DecimalQuantity::parse(printed));
    }
}

// The set-up figures a store may save, as the screens and the REST writes judge them.
TEST(Money, BoundsOfSetUpFigures)
{
    struct Case
    {
        std::string_view written;
        bool price, taxRate, amountPerPoint;
    };
    const Case cases[] = {
        {"0", true, true, false},
        {"0.004", true, true, false}, // rounds to nothing
        {"0.005", true, true, true},
        {"0.01", true, true, true},
        {"12.5", true, true, true},
        {"100", true, true, true},
        {"100.0001", true, false, true},
        {"1500", true, false, true},
        {"10000000", true, false, true},
        {"10000000.01", false, false, false},
        {"1e300", false, false, false},
        {"-0.01", false, false, false},
        {"-5", false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.written));
        const auto price = Money::parse(c.written);
        const auto rate = PercentRate::parse(c.written);
        EXPECT_EQ(price && moneybounds::isSanePrice(*price), c.price);
        EXPECT_EQ(rate && moneybounds::isSaneTaxRate(*rate), c.taxRate);
        EXPECT_EQ(price && moneybounds::isSaneAmountPerPoint(*price), c.amountPerPoint);
        EXPECT_EQ(price && moneybounds::isSaneLoyaltyMinimum(*price), c.price);
    }
}

} // namespace
} // namespace orvek
