// Amounts typed by staff, read strictly in the store's locale.
#include "core/utils/amount_parser.h"

#include <gtest/gtest.h>

using namespace orvek;

namespace {

// Parser and expectation are compared as optionals, so a refusal and a value of 0 stay distinct:
// "0" must give 0.0, while empty text must give nullopt.
TEST(AmountParser, ReadsTheLocalesOwnFormsAndNothingElse)
{
    struct Case
    {
        const char *locale;
        QString text;
        std::optional<double> expected;
    };
    // The same characters can change meaning or fail with the locale. "12,5" is 12.5 in de_DE,
    // where the comma is the decimal sign, but is refused in en_IN, where a comma groups digits
    // and a single digit cannot follow it. "1e3" is refused rather than read as 1000.
    const std::vector<Case> cases = {
        {"en_IN", QStringLiteral("1,234.50"), 1234.5},
        {"en_IN", QStringLiteral("1,23,456.5"), 123456.5},
        {"en_IN", QStringLiteral(" 12 "), 12.0},
        {"en_IN", QStringLiteral("-3.25"), -3.25},
        {"en_IN", QStringLiteral("0"), 0.0},
        {"en_IN", QStringLiteral(""), std::nullopt},
        {"en_IN", QStringLiteral("abc"), std::nullopt},
        {"en_IN", QStringLiteral("12abc"), std::nullopt},
        {"en_IN", QStringLiteral("1.2.3"), std::nullopt},
        {"en_IN", QStringLiteral("12,5"), std::nullopt},
        {"en_IN", QStringLiteral("1e3"), std::nullopt},
        {"en_US", QStringLiteral("1,234,567.89"), 1234567.89},
        {"de_DE", QStringLiteral("1.234,50"), 1234.5},
        {"de_DE", QStringLiteral("12,5"), 12.5},
        {"de_DE", QStringLiteral("1,234.50"), std::nullopt},
        {"ar_EG", QString::fromUtf8("١٢٫٥"), 12.5},
        {"ar_EG", QString::fromUtf8("١٬٢٣٤٫٥"), 1234.5},
        {"ar_EG", QStringLiteral("12.5"), 12.5},
        {"ar_EG", QString::fromUtf8("١٢x"), std::nullopt},
        {"hi_IN", QString::fromUtf8("१२.५"), 12.5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.text.toStdString());
        // Equality is exact, with no tolerance for rounding.
        EXPECT_EQ(parseAmount(c.text, QString::fromLatin1(c.locale)), c.expected);
    }
}

} // namespace
