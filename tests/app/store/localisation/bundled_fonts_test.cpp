// The bundled fonts are read where the binary holds them, and text of every script
// the application shows is still drawn, and printed into a receipt, with its own face.
#include "core/utils/app_fonts.h"
#include "sales/screens/billhistory/models/bill_pdf.h"

#include <QDirIterator>
#include <QGuiApplication>
#include <QProcess>
#include <QRawFont>
#include <QResource>
#include <QTemporaryDir>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace orvek {
namespace {

// Pairs a text with the family name that Qt reports for the face it should be drawn with.
struct ScriptSample
{
    const char *text;
    const char *family;
};

const ScriptSample scriptSamples[] = {
    {"Masala Tea", "Noto Sans"},          {"شاي بالحليب", "Noto Sans Arabic"}, {"मसाला चाय", "Noto Sans Devanagari"},
    {"ಮಸಾಲಾ ಚಹಾ", "Noto Sans Kannada"},    {"മസാല ചായ", "Noto Sans Malayalam"}, {"மசாலா தேநீர்", "Noto Sans Tamil"},
};

// Lays the text out as Qt would draw it. A glyph run holds glyphs of a single font, so where Qt
// falls back to another face the text comes back as several runs, each naming its own. The line
// has to be created between beginLayout and endLayout.
QList<QGlyphRun> glyphRunsOf(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    return layout.glyphRuns();
}

TEST(BundledFonts, AreReadInPlaceNotCopied)
{
    int fonts = 0;
    QDirIterator it(QStringLiteral(":/fonts"), {QStringLiteral("*.ttf")}, QDir::Files);
    while (it.hasNext()) {
        const QString path = it.next();
        SCOPED_TRACE(path.toStdString());
        const QResource resource(path);
        const QByteArray bytes = bundledFontBytes(path);
        // A compressed resource would have to be unpacked into a new buffer first, so reading in
        // place depends on the fonts being stored uncompressed.
        EXPECT_EQ(resource.compressionAlgorithm(), QResource::NoCompression);
        EXPECT_EQ(bytes.size(), resource.size());
        // The very bytes of the resource: no heap copy of a file that can weigh half a megabyte.
        EXPECT_EQ(static_cast<const void *>(bytes.constData()), static_cast<const void *>(resource.data()));
        ++fonts;
    }
    // The count also guards the loop itself: with a wrong path or an empty folder none of the
    // checks above would run. Adding or removing a font means changing this number.
    EXPECT_EQ(fonts, 14);
}

// All samples use the one application font, so the other scripts reach their faces through
// fallback, and the fonts have to be registered before any text is laid out.
TEST(BundledFonts, EveryScriptIsDrawnWithItsOwnFace)
{
    registerAppFonts();
    for (const auto &sample : scriptSamples) {
        const QString text = QString::fromUtf8(sample.text);
        SCOPED_TRACE(sample.text);
        const QList<QGlyphRun> runs = glyphRunsOf(text, QGuiApplication::font());
        ASSERT_FALSE(runs.isEmpty());
        QStringList faces;
        int glyphs = 0;
        for (const QGlyphRun &run : runs) {
            faces.append(run.rawFont().familyName());
            for (const quint32 glyph : run.glyphIndexes()) {
                // Glyph index 0 is what a font gives for a character it lacks, so the right family
                // name alone would not prove that the text is readable.
                EXPECT_NE(glyph, 0u) << "a missing-glyph box";
                ++glyphs;
            }
        }
        EXPECT_GE(glyphs, 4);
        // The letters come from the script's face; a space may come from the Latin one.
        faces.removeAll(QStringLiteral("Noto Sans"));
        faces.removeDuplicates();
        // The Latin sample must leave nothing once Noto Sans is removed. Any other sample must
        // leave exactly its own face, so a stray third font fails the test.
        if (QLatin1String(sample.family) == QLatin1String("Noto Sans"))
            EXPECT_TRUE(faces.isEmpty()) << faces.join(',').toStdString();
        else
            EXPECT_EQ(faces, QStringList{QString::fromLatin1(sample.family)});
    }
}

// Writes one receipt with an invoice line and a line per script, then has the external pdffonts
// tool list the fonts in it, so that tool must be installed where the test runs.
TEST(BundledFonts, AReceiptInEveryScriptEmbedsEachScriptsFace)
{
    QStringList lines{QStringLiteral("INV-000042")};
    for (const auto &sample : scriptSamples)
        lines.append(QString::fromUtf8(sample.text) + QStringLiteral("  1 x 30.00"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("receipt.pdf"));
    ASSERT_EQ(writeBillPdf(path, lines.join('\n')), 1);

    QProcess fonts;
    fonts.start(QStringLiteral("pdffonts"), {path});
    // This also returns false when pdffonts can't be started, so a missing tool fails here and not
    // as a missing font below.
    ASSERT_TRUE(fonts.waitForFinished(60000));
    const QString listed = QString::fromUtf8(fonts.readAllStandardOutput());
    // Latin text is expected in the Mono face here, unlike on screen. Font names in a PDF have no
    // spaces and may carry a subset prefix or a style suffix, hence the search for a part of the
    // name.
    for (const char *face : {"NotoSansMono", "NotoSansArabic", "NotoSansDevanagari", "NotoSansKannada",
                             "NotoSansMalayalam", "NotoSansTamil"})
        EXPECT_TRUE(listed.contains(QLatin1String(face))) << face << "\n" << listed.toStdString();
}

} // namespace
} // namespace orvek
