/*
 * Checks which texts a printer code page can show and which byte a letter becomes in it. Rows of a
 * case list go one by one through isPrintable in a parameterised test. A separate test compares
 * encodeText with literal bytes, so a wrong table shows up even where the yes-or-no answer is
 * right.
 */
#include "printing/code_page.h"

#include <gtest/gtest.h>
#include <ostream>

using namespace orvek::printing;

namespace {

struct PrintableCase
{
    const char *name;
    QString text;
    CodePage page;
    bool printable;

    friend void PrintTo(const PrintableCase &c, std::ostream *os) { *os << c.name; }
};

class Printability : public ::testing::TestWithParam<PrintableCase>
{};

TEST_P(Printability, SaysWhetherTheTableHasEveryGlyph)
{
    EXPECT_EQ(isPrintable(GetParam().text, GetParam().page), GetParam().printable);
}

// Tab, CR and LF count as printable, but ESC does not. The escape case splits its literal because
// \x1B would otherwise take the following b as another hex digit. Each name becomes part of a test
// name, so it must be unique and hold no blanks or dashes.
INSTANTIATE_TEST_SUITE_P(Tables, Printability,
    ::testing::Values(PrintableCase{"asciiWithLayout", QStringLiteral("Total\t12.00\r\n"), CodePage::PC437, true},
        PrintableCase{"emptyText", QString(), CodePage::PC437, true},
        PrintableCase{"accentsIn437", QStringLiteral("Crème brûlée"), CodePage::PC437, true},
        PrintableCase{"euroNotIn437", QStringLiteral("€"), CodePage::PC437, false},
        PrintableCase{"euroIn858", QStringLiteral("€"), CodePage::PC858, true},
        PrintableCase{"cyrillicNotIn1252", QStringLiteral("Чай"), CodePage::WPC1252, false},
        PrintableCase{"cyrillicIn866", QStringLiteral("Чай"), CodePage::PC866, true},
        PrintableCase{"arabic", QStringLiteral("شاي"), CodePage::PC437, false},
        PrintableCase{"devanagari", QStringLiteral("चाय"), CodePage::PC858, false},
        PrintableCase{"malayalam", QStringLiteral("ചായ"), CodePage::WPC1252, false},
        PrintableCase{"rupeeSign", QStringLiteral("₹10"), CodePage::WPC1252, false},
        PrintableCase{"escapeIsNotText",
            QStringLiteral("a\x1B"
                           "b"),
            CodePage::PC437, false},
        PrintableCase{"emoji", QStringLiteral("😀"), CodePage::PC437, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CodePageEncoding, PrintableTextRoundTripsThroughTheTable)
{
    // The same letters land on different bytes per table: the selection matters.
    EXPECT_EQ(encodeText(QStringLiteral("Ö"), CodePage::PC437), QByteArray("\x99"));
    EXPECT_EQ(encodeText(QStringLiteral("Ö"), CodePage::WPC1252), QByteArray("\xD6"));
    // Ч is 0x17 places after А, which sits at 0x80 in PC866 and at 0xC0 in WPC1251, hence 0x97
    // here and 0xD7 below.
    EXPECT_EQ(encodeText(QStringLiteral("Ч"), CodePage::PC866), QByteArray("\x97"));
    EXPECT_EQ(encodeText(QStringLiteral("Ч"), CodePage::WPC1251), QByteArray("\xD7"));
}

} // namespace
