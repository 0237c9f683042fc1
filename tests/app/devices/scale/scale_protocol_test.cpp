/*
 * Checks how one text line from a scale becomes a weight reading, and how such a reading is
 * written out. A table of lines goes through one parameterised test, which compares the parsed
 * kilograms, stability flag, unit and raw text with the expected values, or expects no reading. A
 * second test builds readings by hand, without the parser, and pins their text form and the order
 * of their fields.
 */
#include "devices/scale/data/parsers/scale_protocol.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>

using orvek::ScaleProtocol;
using orvek::WeightReading;

namespace {

struct ParseCase
{
    const char *line;
    std::optional<double> kg; // nothing: the line gives no reading
    bool stable = false;
    const char *unit = "kg";
    // GoogleTest finds this by argument lookup and shows the scale line in a failure instead of
    // the bytes of the struct.
    friend void PrintTo(const ParseCase &c, std::ostream *os) { *os << '"' << c.line << '"'; }
};

class ScaleLine : public ::testing::TestWithParam<ParseCase>
{};

TEST_P(ScaleLine, ParsesToTheExactReading)
{
    const ParseCase &c = GetParam();
    const QString line = QString::fromUtf8(c.line);
    const auto reading = ScaleProtocol::parse(line);
    // A mismatch stops the test here, so further down reading and c.kg are either both filled or
    // both empty, and one check serves for both.
    ASSERT_EQ(reading.has_value(), c.kg.has_value());
    if (!reading)
        return;
    EXPECT_EQ(reading->kg, *c.kg); // exact: the conversions are fixed operations
    EXPECT_EQ(reading->stable, c.stable);
    EXPECT_EQ(reading->unit, QString::fromUtf8(c.unit));
    EXPECT_EQ(reading->raw, line); // as passed in, blanks kept
    EXPECT_TRUE(reading->timestamp.isValid());
}

// In "W1 12.5kg" the number is 1 and what follows it is another number, so the unit falls back to
// kg. "1.2 T" gives 1.2 * 1000 = 1200 and the unit in lower case, while pcs leaves the number as
// it is.
INSTANTIATE_TEST_SUITE_P(Lines, ScaleLine,
    ::testing::Values(
        // worked lines
        ParseCase{"S S     12.345 kg", 12.345, true},
        ParseCase{"S D      0.250 kg", 0.25, false},
        ParseCase{"ST,GS,+0001.234kg", 1.234, false},
        ParseCase{"500 g", 0.5, false, "g"},
        ParseCase{"2 lb", 2 * 0.45359237, false, "lb"},
        ParseCase{"1.2 T", 1200.0, false, "t"},
        ParseCase{"12.5 pcs", 12.5, false, "pcs"},
        // the unit table
        ParseCase{"10 oz", 0.28349523125000003, false, "oz"},
        ParseCase{"3 lbs", 3 * 0.45359237, false, "lbs"},
        ParseCase{"250 mg", 250 / 1000000.0, false, "mg"},
        ParseCase{"12.5 KG", 12.5, false, "kg"},
        // the first number wins, a unit only when letters follow it
        ParseCase{"W1 12.5kg", 1.0, false, "kg"},
        ParseCase{".5 kg", 5.0},
        ParseCase{"1,5 kg", 1.0},
        ParseCase{"-0.005 kg", -0.005},
        // stability: capital S twice, joined by nothing, blanks, "/" or "-"
        ParseCase{"  S S 1.000 kg  ", 1.0, true},
        ParseCase{"SS 1.000 kg", 1.0, true},
        ParseCase{"S/S 1.000 kg", 1.0, true},
        ParseCase{"S-S 1.000 kg", 1.0, true},
        ParseCase{"S  S 1.000 kg", 1.0, true},
        ParseCase{"s s 1.000 kg", 1.0, false},
        ParseCase{"US S 1.000 kg", 1.0, false},
        ParseCase{"S SD 1.000 kg", 1.0, false},
        // no number, no reading
        ParseCase{"", std::nullopt},
        ParseCase{"   \t ", std::nullopt},
        ParseCase{"ZERO", std::nullopt},
        ParseCase{"S S --- kg", std::nullopt},
        ParseCase{"١٢٣ kg", std::nullopt})); // digits must be ASCII

TEST(WeightReading, TextAndFieldsInTheirOrder)
{
    const QDateTime at = QDateTime::currentDateTime();
    const WeightReading half{0.5, false, QStringLiteral("500 g"), at, QStringLiteral("g")};
    EXPECT_EQ(half.toString(), "WeightReading(kg: 0.5, stable: false, unit: g)");
    EXPECT_EQ((WeightReading{1200.0, true, {}, at, QStringLiteral("t")}.toString()),
        "WeightReading(kg: 1200.0, stable: true, unit: t)");
    // The text has to carry enough digits to read back as the same double; shortened to
    // 0.28349523125 it would be another value.
    EXPECT_EQ((WeightReading{0.28349523125000003, false, {}, at, QStringLiteral("oz")}.toString()),
        "WeightReading(kg: 0.28349523125000003, stable: false, unit: oz)");

    const auto fields = half.toJson();
    QStringList keys;
    for (const auto &[key, value] : fields)
        keys << key;
    EXPECT_EQ(keys, (QStringList{"kg", "stable", "raw", "timestamp", "unit"}));
    EXPECT_EQ(fields.at(3).second.toDateTime(), at); // the date-time itself, not text
}

} // namespace
