/*
 * Pins down the exact bytes that EscPosBuilder appends for text, commands, QR codes, barcodes and
 * raster images. Simple commands and barcodes run from case lists through parameterised tests,
 * while QR codes and images have tests that work out headers and offsets. Each expected sequence
 * is built with bytesOf and compared with what a fresh builder holds. Input that the builder
 * refuses must return false and leave it empty.
 */
#include "printing/escpos_builder.h"

#include <QImage>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

using namespace orvek::printing;

namespace {

// Takes ints so that zeros and values above 0x7F can be listed as they are; a plain string literal
// turned into a QByteArray would end at its first zero.
QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

struct CommandCase
{
    const char *name;
    // Receives an empty builder and may chain several calls, as the code page cases do before they
    // add text.
    std::function<void(EscPosBuilder &)> build;
    QByteArray expected;

    // GoogleTest finds this by argument lookup and shows the name in a failure instead of a dump
    // of the object's bytes.
    friend void PrintTo(const CommandCase &c, std::ostream *os) { *os << c.name; }
};

class EscPosCommand : public ::testing::TestWithParam<CommandCase>
{};

TEST_P(EscPosCommand, AppendsExactBytes)
{
    EscPosBuilder builder;
    GetParam().build(builder);
    // Compared as spaced hex, so a failure shows readable bytes, including control codes and
    // zeros.
    EXPECT_EQ(builder.bytes().toHex(' '), GetParam().expected.toHex(' '));
}

// The size byte holds width - 1 in its high half and height - 1 in its low half: (12, 0) is
// clamped to (8, 1) and gives 0x70. Drawer times are sent in units of 2 ms, so 100 and 200 become
// 50 and 100. Text without a codePage call is encoded as PC437, which makes é 0x82. A character
// outside the table becomes one question mark, even an emoji that takes two UTF-16 units. Control
// characters vanish, but the p after ESC stays because it is ordinary text.
INSTANTIATE_TEST_SUITE_P(Commands, EscPosCommand,
    ::testing::Values(CommandCase{"init", [](auto &b) { b.initialize(); }, bytesOf({0x1B, 0x40})},
        CommandCase{"codePage858", [](auto &b) { b.codePage(CodePage::PC858); }, bytesOf({0x1B, 0x74, 19})},
        CommandCase{"codePage1252", [](auto &b) { b.codePage(CodePage::WPC1252); }, bytesOf({0x1B, 0x74, 16})},
        CommandCase{"alignCenter", [](auto &b) { b.align(Alignment::Center); }, bytesOf({0x1B, 0x61, 1})},
        CommandCase{"alignRight", [](auto &b) { b.align(Alignment::Right); }, bytesOf({0x1B, 0x61, 2})},
        CommandCase{"boldOnOff", [](auto &b) { b.bold(true).bold(false); }, bytesOf({0x1B, 0x45, 1, 0x1B, 0x45, 0})},
        CommandCase{"underlineThick", [](auto &b) { b.underline(Underline::Thick); }, bytesOf({0x1B, 0x2D, 2})},
        CommandCase{"doubleWidthHeight", [](auto &b) { b.size(2, 2); }, bytesOf({0x1D, 0x21, 0x11})},
        CommandCase{"doubleHeightOnly", [](auto &b) { b.size(1, 2); }, bytesOf({0x1D, 0x21, 0x01})},
        CommandCase{"sizeClamped", [](auto &b) { b.size(12, 0); }, bytesOf({0x1D, 0x21, 0x70})},
        CommandCase{"lineFeed", [](auto &b) { b.lineFeed(); }, bytesOf({0x0A})},
        CommandCase{"feed3", [](auto &b) { b.feed(3); }, bytesOf({0x1B, 0x64, 3})},
        CommandCase{"cutFull", [](auto &b) { b.cut(CutMode::Full); }, bytesOf({0x1D, 0x56, 0})},
        CommandCase{"cutPartial", [](auto &b) { b.cut(CutMode::Partial); }, bytesOf({0x1D, 0x56, 1})},
        CommandCase{"feedAndFullCut", [](auto &b) { b.feedAndCut(CutMode::Full); }, bytesOf({0x1D, 0x56, 65, 0})},
        CommandCase{
            "feedAndPartialCut", [](auto &b) { b.feedAndCut(CutMode::Partial, 10); }, bytesOf({0x1D, 0x56, 66, 10})},
        CommandCase{"drawerPin2", [](auto &b) { b.pulseDrawer(); }, bytesOf({0x1B, 0x70, 0, 25, 250})},
        CommandCase{
            "drawerPin5", [](auto &b) { b.pulseDrawer(DrawerPin::Pin5, 100, 200); }, bytesOf({0x1B, 0x70, 1, 50, 100})},
        CommandCase{"beep", [](auto &b) { b.beep(3, 2); }, bytesOf({0x1B, 0x42, 3, 2})},
        CommandCase{"asciiLine", [](auto &b) { b.line("Tea 2"); }, QByteArray("Tea 2\n")},
        CommandCase{"accentsIn437", [](auto &b) { b.text(QStringLiteral("café")); }, QByteArray("caf\x82")},
        CommandCase{"euroIn858", [](auto &b) { b.codePage(CodePage::PC858).text(QStringLiteral("5€")); },
            bytesOf({0x1B, 0x74, 19, '5', 0xD5})},
        CommandCase{"euroIn1252", [](auto &b) { b.codePage(CodePage::WPC1252).text(QStringLiteral("€")); },
            bytesOf({0x1B, 0x74, 16, 0x80})},
        CommandCase{"unmappableBecomesQuestionMark", [](auto &b) { b.text(QStringLiteral("A₹B")); }, QByteArray("A?B")},
        CommandCase{"astralCharIsOneReplacement", [](auto &b) { b.text(QStringLiteral("x😀y")); }, QByteArray("x?y")},
        CommandCase{"controlCharsDropped",
            [](auto &b) { b.text(QStringLiteral("Tea\x1Bp\x00\x19\x7F!").append(QChar(0x1D))); }, QByteArray("Teap!")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(EscPosQr, StoresDataBetweenModelSizeLevelAndPrint)
{
    EscPosBuilder builder;
    ASSERT_TRUE(builder.qrCode("upi://pay", 4, QrErrorCorrection::Low));
    // The two bytes after 0x6B count what follows them, low byte first. The store command counts
    // its own three bytes besides the data, so nine characters give 12. Model, size and level come
    // before the data, and printing comes last.
    const QByteArray expected = bytesOf({0x1D, 0x28, 0x6B, 4, 0, 0x31, 0x41, 0x32, 0,    // model 2
                                    0x1D, 0x28, 0x6B, 3, 0, 0x31, 0x43, 4,               // module size
                                    0x1D, 0x28, 0x6B, 3, 0, 0x31, 0x45, 48,              // level L
                                    0x1D, 0x28, 0x6B, 12, 0, 0x31, 0x50, 0x30})          // store 9+3
        + QByteArray("upi://pay") + bytesOf({0x1D, 0x28, 0x6B, 3, 0, 0x31, 0x51, 0x30}); // print
    EXPECT_EQ(builder.bytes().toHex(' '), expected.toHex(' '));
}

TEST(EscPosQr, LengthUsesBothBytesAndLimitsAreEnforced)
{
    EscPosBuilder big;
    // The model, size and level commands take 9 + 8 + 8 = 25 bytes, so the store command's header
    // begins at offset 25.
    ASSERT_TRUE(big.qrCode(QByteArray(300, 'x')));
    // 300 + 3 = 303 = 0x012F
    EXPECT_EQ(big.bytes().mid(25, 5).toHex(' '), QByteArray("1d 28 6b 2f 01"));

    // One builder takes both refused calls, so the last check shows that neither left a partial
    // command behind.
    EscPosBuilder refused;
    EXPECT_FALSE(refused.qrCode({}));
    EXPECT_FALSE(refused.qrCode(QByteArray(EscPosBuilder::kMaxQrBytes + 1, 'x')));
    EXPECT_TRUE(refused.bytes().isEmpty());
}

struct BarcodeCase
{
    const char *name;
    BarcodeType type;
    QByteArray data;
    bool accepted;
    // Left empty for refused data, where the test returns before using it.
    QByteArray payload; // what follows GS k m n

    friend void PrintTo(const BarcodeCase &c, std::ostream *os) { *os << c.name; }
};

class EscPosBarcode : public ::testing::TestWithParam<BarcodeCase>
{};

TEST_P(EscPosBarcode, ValidatesAndEncodes)
{
    const auto &c = GetParam();
    EscPosBuilder builder;
    // An ASSERT, because the byte comparison below makes sense only when the answer is the
    // expected one.
    ASSERT_EQ(builder.barcode(c.type, c.data, 100, 3, BarcodeText::Below), c.accepted);
    if (!c.accepted) {
        EXPECT_TRUE(builder.bytes().isEmpty());
        return;
    }
    // Height, module width and text position are sent before GS k, as they must be set before the
    // symbol prints. The enum's value is itself the type byte, and the count covers the encoded
    // payload rather than the data passed in.
    const QByteArray expected = bytesOf({0x1D, 0x68, 100, 0x1D, 0x77, 3, 0x1D, 0x48, 2, 0x1D, 0x6B,
                                    static_cast<int>(c.type), static_cast<int>(c.payload.size())})
        + c.payload;
    EXPECT_EQ(builder.bytes().toHex(' '), expected.toHex(' '));
}

// Code 128 data gets the prefix {B and each brace is doubled, so a{b is sent as six bytes. With
// the prefix, 254 characters no longer fit the one-byte count. For EAN-13, twelve digits pass
// unchanged and a thirteenth must match: in 400638133393 the odd places add up to 20 and the even
// ones to 23, 20 + 3 * 23 = 89, so only 1 is accepted.
INSTANTIATE_TEST_SUITE_P(Barcodes, EscPosBarcode,
    ::testing::Values(BarcodeCase{"code128", BarcodeType::Code128, "AB-12", true, "{BAB-12"},
        BarcodeCase{"code128Brace", BarcodeType::Code128, "a{b", true, "{Ba{{b"},
        BarcodeCase{"code128Empty", BarcodeType::Code128, "", false, {}},
        BarcodeCase{"code128Control", BarcodeType::Code128, "A\x1B", false, {}},
        BarcodeCase{"code128TooLong", BarcodeType::Code128, QByteArray(254, 'A'), false, {}},
        BarcodeCase{"ean13Twelve", BarcodeType::Ean13, "400638133393", true, "400638133393"},
        BarcodeCase{"ean13WithCheck", BarcodeType::Ean13, "4006381333931", true, "4006381333931"},
        BarcodeCase{"ean13BadCheck", BarcodeType::Ean13, "4006381333932", false, {}},
        BarcodeCase{"ean13Letters", BarcodeType::Ean13, "40063813339A", false, {}},
        BarcodeCase{"ean13Short", BarcodeType::Ean13, "12345", false, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(EscPosImage, ThresholdsPixelsIntoRasterRows)
{
    // 10 x 2: row 0 black at x = 0 and x = 9, row 1 dark grey at x = 1 (below the
    // threshold) and light grey at x = 2 (above it); a transparent black pixel at x = 3.
    QImage img(10, 2, QImage::Format_ARGB32);
    // A new QImage has undefined pixels; the fill makes every pixel not set below a zero bit.
    img.fill(Qt::white);
    img.setPixelColor(0, 0, Qt::black);
    img.setPixelColor(9, 0, Qt::black);
    img.setPixelColor(1, 1, QColor(100, 100, 100));
    img.setPixelColor(2, 1, QColor(200, 200, 200));
    img.setPixelColor(3, 1, QColor(0, 0, 0, 0));

    EscPosBuilder builder;
    ASSERT_TRUE(builder.image(img, 128));
    // The header gives the width in bytes and the height in rows, both low byte first; 10 pixels
    // need 2 bytes. The leftmost pixel is the top bit, so x = 0 gives 0x80 and x = 9 gives 0x40 in
    // the second byte.
    const QByteArray expected = bytesOf({0x1D, 0x76, 0x30, 0, 2, 0, 2, 0, //
        0x80, 0x40,                                                       // row 0
        0x40, 0x00});                                                     // row 1
    EXPECT_EQ(builder.bytes().toHex(' '), expected.toHex(' '));
}

TEST(EscPosImage, TallImagesAreSplitIntoBands)
{
    // Eight pixels make exactly one byte per row, so byte counts equal row counts. The two extra
    // rows force a second band.
    QImage img(8, EscPosBuilder::kMaxRasterRows + 2, QImage::Format_RGB32);
    img.fill(Qt::black);
    EscPosBuilder builder;
    ASSERT_TRUE(builder.image(img));
    const int first = EscPosBuilder::kMaxRasterRows;
    const QByteArray head1 = bytesOf({0x1D, 0x76, 0x30, 0, 1, 0, first & 0xFF, first >> 8});
    const QByteArray head2 = bytesOf({0x1D, 0x76, 0x30, 0, 1, 0, 2, 0});
    // Each band has its own 8-byte header, and the second holds only the two rows left over. The
    // size is asserted first because the slices below rely on these offsets.
    ASSERT_EQ(builder.bytes().size(), 8 + first + 8 + 2);
    EXPECT_EQ(builder.bytes().left(8), head1);
    EXPECT_EQ(builder.bytes().mid(8 + first, 8), head2);
    EXPECT_EQ(builder.bytes().mid(8, first), QByteArray(first, char(0xFF)));
    EXPECT_EQ(builder.bytes().right(2), QByteArray(2, char(0xFF)));
}

TEST(EscPosImage, NullImageIsRefused)
{
    EscPosBuilder builder;
    EXPECT_FALSE(builder.image(QImage()));
    EXPECT_TRUE(builder.bytes().isEmpty());
}

} // namespace
