// The report PDF read back with poppler's tools: the heading and "Page k of N" on
// every page, the totals, the fonts chosen for Arabic names and digit strings.
#include "core/translations/app_translations.h"
#include "core/utils/date_time_utils.h"
#include "json/ordered_json.h"
#include "reports/screens/execute_report/controllers/report_pdf.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvek;

namespace {

using Script = ReportPdfWriter::Script;

// Builds a report of the given key and returns its finished PDF bytes. The title, the date range
// and the generated line are fixed here, so tests can look for them word for word; the store name
// is the one heading text a caller can change.
QByteArray pdfOf(const QString &key, ReportRows rows, const QString &storeName = QStringLiteral("Corner Shop"))
{
    ReportPdfWriter writer(ReportTable(key, std::move(rows), std::make_shared<const StoreDateFormatter>()),
                           {"Sales Log", storeName, "4 Mar 2026 to 5 Mar 2026", "Generated: 6 Mar 2026, 09:00 AM"});
    int steps = 0;
    // step() returns false while work remains and true once the document is complete, so bytes()
    // is read after the loop ends. The call that returns true is not counted: steps above 2 means
    // at least four calls in all.
    while (!writer.step())
        ++steps;
    EXPECT_GT(steps, 2) << "the work comes in slices";
    return writer.bytes();
}

// Runs a poppler tool on the document; its standard output.
QString poppler(const QString &tool, QStringList arguments, const QByteArray &pdf)
{
    // The folder and the PDF in it are removed when this function returns, which is why the tool
    // must finish, and its output be read, before then.
    QTemporaryDir folder;
    const QString path = folder.filePath("report.pdf");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdf);
    // Closing flushes the buffered bytes to disk; the tool opens the path as a separate process
    // and could otherwise read a cut-off document.
    file.close();
    QProcess process;
    arguments.append(path);
    // Without an output name pdftotext writes a text file beside its input and prints nothing. The
    // "-" sends the text to standard output, and it has to follow the input path.
    if (tool == QLatin1String("pdftotext"))
        arguments.append("-");
    process.start(tool, arguments);
    // waitForFinished also returns false when the program could not be started, so a tool that is
    // not installed is reported here and not as an empty text further on.
    EXPECT_TRUE(process.waitForFinished(60000)) << tool.toStdString() << " is missing: scripts/install-deps installs it";
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Rows with predictable sums: each has a tax of 0.50, totals run from 10.00 to 16.00 and repeat
// every seven rows, bill numbers count up from 1000 and times are a minute apart. Row 3 alone has
// an Arabic customer name, so a log of four rows or more needs the Arabic font.
QList<SalesLog> logRows(int count)
{
    QList<SalesLog> rows;
    for (int i = 0; i < count; ++i)
        rows.append(SalesLog{Money::fromCents(50), Money::fromCents(1000 + 100 * (i % 7)), 1000 + i, QDateTime(QDate(2026, 3, 4), QTime(9, 0)).addSecs(i * 60),
                             i == 3 ? QStringLiteral("محمد علي") : QStringLiteral("Walk-in %1").arg(i),
                             QStringLiteral("sale")});
    return rows;
}

TEST(ReportPdf, EveryTextHasTheFontOfItsScript)
{
    struct Case
    {
        const char *text;
        Script script;
    };
    // One Arabic letter run decides for a mixed text. Mono takes digits together with spaces,
    // hyphens and underscores, so "12 34-56_7" is Mono, while a decimal point or a Latin letter
    // makes "150.50" and "INV-0042" Regular. The two edge cases differ: an empty text is Regular,
    // a single space is Mono.
    const Case cases[] = {
        {"", Script::Regular},          {"Tea", Script::Regular},        {"محمد", Script::Arabic},
        {"Asha محمد", Script::Arabic},  {"चाय", Script::Devanagari},      {"தேநீர்", Script::Tamil},
        {"ಚಹಾ", Script::Kannada},         {"ചായ", Script::Malayalam},       {"0042", Script::Mono},
        {"12 34-56_7", Script::Mono},   {"150.50", Script::Regular},     {"INV-0042", Script::Regular},
        {" ", Script::Mono},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReportPdfWriter::scriptOf(QString::fromUtf8(c.text)), c.script);
    }
    EXPECT_EQ(ReportPdfWriter::familyOf(Script::Arabic), "Noto Sans Arabic");
    EXPECT_EQ(ReportPdfWriter::familyOf(Script::Mono), "Noto Sans Mono");
}

TEST(ReportPdf, TheDailySummaryEndsWithItsTotals)
{
    // The amounts are tax, sales and total in that order. Taxes 10.00 and 5.00 give the 15.00
    // expected below, and totals 100.00 and 50.50 give 150.50.
    const QByteArray pdf = pdfOf("daily_sales_summary",
                                 QList<DailySales>{{Money::fromCents(1000), QDateTime(QDate(2026, 3, 4), QTime(0, 0)), 3,
                                                    Money::fromCents(9000), Money::fromCents(10000)},
                                                   {Money::fromCents(500), QDateTime(QDate(2026, 3, 5), QTime(0, 0)), 2,
                                                    Money::fromCents(4550), Money::fromCents(5050)}});
    ASSERT_TRUE(pdf.startsWith("%PDF-"));
    // With -layout the text keeps its place on the line, so a label and its amount, as in "Grand
    // Total: 150.50", come out together.
    const QString text = poppler("pdftotext", {"-layout"}, pdf);
    for (const char *expected : {"Sales Log", "Corner Shop", "4 Mar 2026 to 5 Mar 2026",
                                 "Generated: 6 Mar 2026, 09:00 AM", "Date", "4 Mar 2026", "100.00", "45.50",
                                 "Total Tax: 15.00", "Grand Total: 150.50", "Page 1 of 1"}) {
        SCOPED_TRACE(expected);
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << text.toStdString();
    }
    EXPECT_TRUE(poppler("pdfinfo", {}, pdf).contains("A4"));

    const QString hourly = poppler("pdftotext", {}, pdfOf("hourly_sales", QList<HourlySales>{{std::nullopt, "09:00", 2, Money::fromCents(1200)}}));
    EXPECT_TRUE(hourly.contains("Grand Total: 12.00"));
    EXPECT_FALSE(hourly.contains("Total Tax")) << "an hourly report holds no tax";
}

// A till in Arabic heads its PDF in Arabic: the columns, the totals and the page
// number come from the tables, in the Arabic font.
TEST(ReportPdf, AnArabicTillsPdfIsHeadedInArabic)
{
    // The translations are one instance shared by the tests of this process, so the language is
    // saved here and put back once the Arabic texts have been taken.
    auto &translations = AppTranslations::instance();
    const QString before = translations.language();
    translations.setLanguage(QStringLiteral("ar"));
    const ReportRows rows = readRowsOf(QStringLiteral("daily_sales_summary"),
                                       Json::parse(R"J([{"date":"2026-03-04","bills":3,"sales":90,"tax":10,"total":100}])J"));
    // The PDF has to be written while the language is still Arabic, as do the trKey lookups that
    // follow; both depend on the language set at that moment.
    const QByteArray pdf = pdfOf("daily_sales_summary", rows);
    // The words of each text: poppler gives the figures and colons of a right-to-left
    // line in the order they are drawn.
    const QStringList arabic = {trKey("report_column_date"), trKey("report_column_bills"), trKey("report_column_total"),
                                trKey("report_grand_total").section(u':', 0, 0),
                                trKey("report_total_tax").section(u':', 0, 0),
                                trKey("report_page_of").section(u'@', 0, 0).trimmed()};
    translations.setLanguage(before);
    // Poppler writes Arabic in its presentation forms, each run between direction marks.
    QString text = poppler("pdftotext", {}, pdf).normalized(QString::NormalizationForm_KC);
    // Drops the direction marks U+200E and U+200F and the embedding and override marks U+202A to
    // U+202E. Left in, they would stand inside or between words and make contains() miss a heading
    // that is there.
    text.remove(QRegularExpression(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}]")));
    for (const QString &expected : arabic) {
        SCOPED_TRACE(expected.toStdString());
        EXPECT_TRUE(text.contains(expected)) << text.toStdString();
    }
    // Finding the Arabic words does not rule out English ones beside them, so the English headings
    // are checked to be absent as well.
    for (const char *english : {"Date", "Bills", "Grand Total", "Total Tax", "Page 1"})
        EXPECT_FALSE(text.contains(QLatin1String(english))) << english;
    EXPECT_TRUE(poppler("pdffonts", {}, pdf).contains("NotoSansArabic"));
}

TEST(ReportPdf, ALongLogFlowsOverPagesEachWithItsHeadingAndNumber)
{
    const QByteArray pdf = pdfOf("sales_log", logRows(150));
    const QString info = poppler("pdfinfo", {}, pdf);
    const QRegularExpression pagesLine(QStringLiteral("Pages:\\s+(\\d+)"));
    // With no match captured(1) is empty and toInt gives 0, so unreadable pdfinfo output fails the
    // next assertion instead of skipping the page loop unnoticed.
    const int pages = pagesLine.match(info).captured(1).toInt();
    ASSERT_GE(pages, 3) << info.toStdString();
    for (int page = 1; page <= pages; ++page) {
        SCOPED_TRACE(page);
        // The same number for -f and -l extracts a single page, so text found on a neighbouring
        // page cannot satisfy these checks.
        const QString text = poppler("pdftotext", {"-layout", "-f", QString::number(page), "-l", QString::number(page)}, pdf);
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %2").arg(page).arg(pages))) << text.toStdString();
        EXPECT_TRUE(text.contains("Sales Log"));
        EXPECT_TRUE(text.contains("Corner Shop"));
        EXPECT_EQ(text.contains("Bill No"), page == 1) << "the table's header row is on the first page only";
        // The totals must close the last page and appear on no earlier one.
        EXPECT_EQ(text.contains("Grand Total:"), page == pages);
    }
    const QString all = poppler("pdftotext", {}, pdf);
    // Bill numbers start at 1000, so the 150th row is 1149. The tax line below is 150 times 0.50,
    // which shows that no row was lost at a page break.
    EXPECT_TRUE(all.contains("1149")) << "the last bill number";
    EXPECT_TRUE(all.contains("Total Tax: 75.00"));

    // Row 3's name calls for the Arabic font, and the bill numbers are digit strings, which take
    // the Mono one.
    const QString fonts = poppler("pdffonts", {}, pdf);
    EXPECT_TRUE(fonts.contains("NotoSansArabic")) << fonts.toStdString();
    EXPECT_TRUE(fonts.contains("NotoSansMono")) << fonts.toStdString();
    EXPECT_TRUE(fonts.contains("NotoSans-Bold")) << fonts.toStdString();
}

TEST(ReportPdf, TheFirstPageRendersAsAnImage)
{
    const QByteArray pdf = pdfOf("sales_log", logRows(40), QStringLiteral("دكان الزاوية"));
    QTemporaryDir folder;
    QFile file(folder.filePath("report.pdf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdf);
    file.close();
    QProcess render;
    // -singlefile keeps pdftoppm from adding a page number to the output name, so the result is
    // exactly page.png; the tool appends the extension itself.
    render.start("pdftoppm", {"-png", "-r", "60", "-f", "1", "-l", "1", "-singlefile", file.fileName(),
                              folder.filePath("page")});
    ASSERT_TRUE(render.waitForFinished(60000));
    ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
    const QImage page(folder.filePath("page.png"));
    ASSERT_FALSE(page.isNull());
    // A4 at 60 dpi.
    EXPECT_NEAR(page.width(), 496, 2);
    // 210 by 297 mm at 60 dots per inch is 496.06 by 701.6 pixels; the tolerance of 2 leaves room
    // for rounding.
    EXPECT_NEAR(page.height(), 702, 2);
    // Pixel (5, 5) lies about 2 mm from both edges at this resolution.
    EXPECT_EQ(page.pixelColor(5, 5), QColor(Qt::white)) << "the margins stay blank";
    // The table's header row is shaded #E0E0E0 somewhere in the top third.
    bool shaded = false;
    // Walks down the middle column and stops at the first exact match, so a later row of another
    // colour cannot overwrite the result.
    for (int y = 0; y < page.height() / 3 && !shaded; ++y)
        shaded = page.pixelColor(page.width() / 2, y) == QColor(0xE0, 0xE0, 0xE0);
    EXPECT_TRUE(shaded);
    // Set the variable to a file path to look at the page after the run, since the temporary
    // folder is deleted. QFile::copy does not replace an existing file.
    if (const QByteArray keep = qgetenv("ORVEK_KEEP_REPORT_PNG"); !keep.isEmpty())
        QFile::copy(folder.filePath("page.png"), QString::fromLocal8Bit(keep));
}

} // namespace
