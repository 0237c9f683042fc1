/*
 * Checks the label commands a ZplBuilder writes, character for character. Most checks are rows of
 * one table: each row holds a function that drives a fresh builder and the exact text it must
 * leave behind, and a single parameterised test runs them all. Two separate tests cover data the
 * builder refuses and the bytes it hands out.
 */
#include "printing/zpl_builder.h"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>

using namespace orvek::printing;

namespace {

struct ZplCase
{
    const char *name;
    std::function<void(ZplBuilder &)> build;
    QString expected;

    // GoogleTest finds this by argument lookup and prints the name of a case. Without it a failure
    // would show the struct as raw bytes.
    friend void PrintTo(const ZplCase &c, std::ostream *os) { *os << c.name; }
};

class ZplCommand : public ::testing::TestWithParam<ZplCase>
{};

TEST_P(ZplCommand, WritesExactText)
{
    ZplBuilder builder;
    GetParam().build(builder);
    // Both sides are turned into UTF-8 std::string, which GoogleTest prints readably when they
    // differ.
    EXPECT_EQ(builder.zpl().toStdString(), GetParam().expected.toStdString());
}

// Text holding ^ or ~ is written in hex after ^FH: "a^XZ" becomes "a_5EXZ", so the printer does
// not take it for a command. The underscore introduces those codes and so must be escaped itself,
// as _5F. An EAN-13 number of 13 digits loses its last one, since the printer works out the check
// digit. The names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Commands, ZplCommand,
    ::testing::Values(ZplCase{"emptyLabel", [](auto &b) { b.start().end(); }, "^XA^XZ"},
        ZplCase{"utf8", [](auto &b) { b.utf8(); }, "^CI28"},
        ZplCase{"origin", [](auto &b) { b.fieldOrigin(50, 120); }, "^FO50,120"},
        ZplCase{"negativeOriginClamped", [](auto &b) { b.fieldOrigin(-5, 3); }, "^FO0,3"},
        ZplCase{"scalableFont", [](auto &b) { b.font('0', 30, 25); }, "^A0N,30,25"},
        ZplCase{"centredBlock", [](auto &b) { b.fieldBlock(600, 1, 0, ZplJustification::Center); }, "^FB600,1,0,C"},
        ZplCase{"blockAtLeastOneLine", [](auto &b) { b.fieldBlock(-10, 0); }, "^FB0,1,0,L"},
        ZplCase{"lineBreak", [](auto &b) { b.start().lineBreak().end(); }, "^XA\n^XZ"},
        ZplCase{"rotatedFont", [](auto &b) { b.font('D', 18, 10, ZplOrientation::Rotated90); }, "^ADR,18,10"},
        ZplCase{"text", [](auto &b) { b.text(QStringLiteral("Tea 10.00")); }, "^FDTea 10.00^FS"},
        ZplCase{
            "textUtf8Untouched", [](auto &b) { b.text(QStringLiteral("Café ചായ")); }, QStringLiteral("^FDCafé ചായ^FS")},
        ZplCase{
            "caretAndTildeEscaped", [](auto &b) { b.text(QStringLiteral("a^XZ~JR_b")); }, "^FH^FDa_5EXZ_7EJR_5Fb^FS"},
        ZplCase{"code128", [](auto &b) { b.barcode(ZplBarcode::Code128, QStringLiteral("SKU-1"), 60); },
            "^BCN,60,Y,N,N^FDSKU-1^FS"},
        ZplCase{"code128NoText", [](auto &b) { b.barcode(ZplBarcode::Code128, QStringLiteral("9"), 40, false); },
            "^BCN,40,N,N,N^FD9^FS"},
        ZplCase{"ean13DropsCheckDigit",
            [](auto &b) { b.barcode(ZplBarcode::Ean13, QStringLiteral("4006381333931"), 70); },
            "^BEN,70,Y,N^FD400638133393^FS"},
        ZplCase{"qr", [](auto &b) { b.qrCode(QStringLiteral("https://x.test/1"), 4); },
            "^BQN,2,4^FDMA,https://x.test/1^FS"},
        ZplCase{"qrHighLevel", [](auto &b) { b.qrCode(QStringLiteral("A"), 3, ZplQrErrorCorrection::High); },
            "^BQN,2,3^FDHA,A^FS"},
        ZplCase{"label",
            [](auto &b) { b.start().utf8().fieldOrigin(20, 20).font('0', 30).text(QStringLiteral("Milk")).end(); },
            "^XA^CI28^FO20,20^A0N,30,0^FDMilk^FS^XZ"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ZplRefusals, BadBarcodeDataAddsNothing)
{
    // One builder takes all four calls, so anything a refused call leaves behind, even an opening
    // command, shows in the last check.
    ZplBuilder builder;
    EXPECT_FALSE(builder.barcode(ZplBarcode::Ean13, QStringLiteral("12AB")));
    EXPECT_FALSE(builder.barcode(ZplBarcode::Ean13, QStringLiteral("123")));
    EXPECT_FALSE(builder.barcode(ZplBarcode::Code128, QString()));
    EXPECT_FALSE(builder.qrCode(QString()));
    EXPECT_TRUE(builder.zpl().isEmpty());
}

TEST(ZplBytes, AreUtf8)
{
    ZplBuilder builder;
    builder.text(QStringLiteral("é"));
    // Compares raw bytes, where é must be the pair C3 A9. The hex escape ends before ^ because
    // that is not a hex digit.
    EXPECT_EQ(builder.bytes(), QByteArray("^FD\xC3\xA9^FS"));
}

} // namespace
