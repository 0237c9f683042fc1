// Bytes to text to lines: the stream decoder and the line assembler.
#include "devices/scale/data/parsers/line_assembler.h"
#include "devices/scale/data/parsers/utf8_stream_decoder.h"

#include <QList>
#include <QStringList>

#include <gtest/gtest.h>
#include <ostream>

using orvek::LineAssembler;
using orvek::Utf8StreamDecoder;

namespace {

struct DecodeCase
{
    const char *name;
    QList<QByteArray> chunks;
    QStringList texts;              // decoded per chunk
    QList<qsizetype> malformedAt; // per chunk: where the first bad bytes stood, -1 for none
    friend void PrintTo(const DecodeCase &c, std::ostream *os) { *os << c.name; }
};

class StreamDecoding : public ::testing::TestWithParam<DecodeCase>
{};

TEST_P(StreamDecoding, JoinsSplitCharactersAndDropsOnlyMalformedBytes)
{
    Utf8StreamDecoder decoder;
    QStringList texts;
    QList<qsizetype> malformedAt;
    for (const QByteArray &chunk : GetParam().chunks) {
        const auto decoded = decoder.decode(chunk);
        texts << decoded.text;
        malformedAt << decoded.malformedAt;
    }
    EXPECT_EQ(texts.join(u'|').toStdString(), GetParam().texts.join(u'|').toStdString());
    EXPECT_EQ(malformedAt, GetParam().malformedAt);
}

INSTANTIATE_TEST_SUITE_P(Chunks, StreamDecoding,
    ::testing::Values(DecodeCase{"ascii", {"1.5 kg\n"}, {"1.5 kg\n"}, {-1}},
        // "é" is C3 A9: split between two chunks it is joined, and neither chunk fails
        DecodeCase{"splitTwoByteCharacter", {"caf\xC3", "\xA9 2 kg\n"}, {"caf", QStringLiteral("é 2 kg\n")}, {-1, -1}},
        // "€" is E2 82 AC, split after each byte
        DecodeCase{"splitThreeByteCharacter", {"\xE2", "\x82", "\xAC"}, {"", "", QStringLiteral("€")}, {-1, -1, -1}},
        DecodeCase{"splitFourByteCharacter", {"\xF0\x9F", "\x98\x80!"}, {"", QStringLiteral("😀!")}, {-1, -1}},
        DecodeCase{"malformedByteAlone", {"1.5\xFF kg\n"}, {"1.5 kg\n"}, {3}},
        // a character cut short loses itself, never the byte after it
        DecodeCase{"truncatedCharacterThenAscii", {"a\xC3", "b\n"}, {"a", "b\n"}, {-1, 0}},
        DecodeCase{"truncatedInsideOneChunk", {"x\xE2\x82y\n"}, {"xy\n"}, {1}},
        DecodeCase{"continuationWithoutLead", {"\x80\x80ok"}, {"ok"}, {0}},
        DecodeCase{"errorsDoNotCarryOver", {"\xFE", "ok\n"}, {"", "ok\n"}, {0, -1}}));

TEST(StreamDecoding, ResetForgetsAHalfReceivedCharacter)
{
    Utf8StreamDecoder decoder;
    decoder.decode(QByteArray("\xC3"));
    decoder.reset();
    const auto decoded = decoder.decode(QByteArray("x"));
    EXPECT_EQ(decoded.text, "x");
    EXPECT_FALSE(decoded.malformed());
}

struct AssembleCase
{
    const char *name;
    QStringList chunks;
    QStringList lines;      // handed on while adding
    QStringList afterClose; // handed on by close()
    friend void PrintTo(const AssembleCase &c, std::ostream *os) { *os << c.name; }
};

class LineAssembly : public ::testing::TestWithParam<AssembleCase>
{};

TEST_P(LineAssembly, CutsAtLineFeedsOnly)
{
    QStringList lines;
    LineAssembler assembler([&](const QString &line) { lines << line; });
    for (const QString &chunk : GetParam().chunks)
        assembler.addText(chunk);
    EXPECT_EQ(lines, GetParam().lines);
    lines.clear();
    assembler.close();
    EXPECT_EQ(lines, GetParam().afterClose);
    EXPECT_TRUE(assembler.buffered().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Chunks, LineAssembly,
    ::testing::Values(AssembleCase{"oneLineInThreeChunks", {"12.", "5kg\r", "\n"}, {"12.5kg"}, {}},
        AssembleCase{"emptyLinesKept", {"a\r\n\r\nb\n"}, {"a", "", "b"}, {}},
        AssembleCase{"manyLinesInOneChunk", {"1 kg\n2 kg\n3"}, {"1 kg", "2 kg"}, {"3"}},
        AssembleCase{"carriageReturnsAnywhereDropped", {"1\r.5\rkg\n"}, {"1.5kg"}, {}},
        AssembleCase{"restTrimmedOnClose", {"  0.120 kg  "}, {}, {"0.120 kg"}},
        AssembleCase{"blankRestGivesNothing", {"1 kg\n", " \t "}, {"1 kg"}, {}},
        // a scale that ends lines with CR only: one line at close, CRs inside kept
        AssembleCase{"carriageReturnOnly", {"1 kg\r2 kg\r", "3 kg\r"}, {}, {"1 kg\r2 kg\r3 kg"}}));

TEST(LineAssembly, KeepsTheNewestTextAndWarnsOnceWhenNoLineEnds)
{
    QStringList lines;
    int warnings = 0;
    LineAssembler assembler([&](const QString &line) { lines << line; }, [&] { ++warnings; });

    // 100 KB without a line feed, in pieces.
    const QString piece(1000, u'x');
    for (int i = 0; i < 100; ++i)
        assembler.addText(piece);
    EXPECT_EQ(assembler.buffered().size(), LineAssembler::kMaxBuffered);
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(lines.isEmpty());

    // The line that finally ends holds the newest text; a later overflow warns again.
    assembler.addText(QStringLiteral("12.5 kg\n"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().endsWith(QStringLiteral("xx12.5 kg")));
    EXPECT_EQ(lines.first().size(), LineAssembler::kMaxBuffered);
    assembler.addText(QString(LineAssembler::kMaxBuffered + 1, u'y'));
    EXPECT_EQ(warnings, 2);
}

TEST(LineAssembly, ACallbackThatClosesTheAssemblerLosesAndRepeatsNothing)
{
    QStringList lines;
    LineAssembler *self = nullptr;
    LineAssembler assembler([&](const QString &line) {
        lines << line;
        if (line == QStringLiteral("stop"))
            self->close();
    });
    self = &assembler;
    assembler.addText(QStringLiteral("stop\n1 kg\nrest"));
    EXPECT_EQ(lines, (QStringList{"stop", "rest", "1 kg"}));
    EXPECT_TRUE(assembler.buffered().isEmpty());
}

} // namespace
