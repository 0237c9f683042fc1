// The runner's table texts and preview pages: cells per record, rows per page by
// window size, page footers and totals.
#include "core/translations/app_translations.h"
#include "json/ordered_json.h"
#include "core/utils/date_time_utils.h"
#include "reports/screens/execute_report/controllers/report_csv.h"
#include "reports/screens/execute_report/controllers/report_preview.h"
#include "reports/screens/execute_report/controllers/sales_log_csv.h"
#include "reports/models/report_table.h"
#include "reports/screens/execute_report/views/report_page_item.h"

#include <QAbstractItemModelTester>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace orvek;

namespace {

// A formatter with its default settings, shared by the tables and the CSV writer so that the dates
// of both read alike.
std::shared_ptr<const StoreDateFormatter> formats()
{
    return std::make_shared<const StoreDateFormatter>();
}

// Rows of one bill each whose hour shows their position: row 20 is "20:00", and after "23:00" the
// hours start again at "00:00". Tests use this to tell which row opens a page.
QList<HourlySales> hours(int count, Money total = Money::fromCents(100))
{
    QList<HourlySales> rows;
    for (int i = 0; i < count; ++i)
        rows.append(HourlySales{std::nullopt, QStringLiteral("%1:00").arg(i % 24, 2, 10, QLatin1Char('0')), 1, total});
    return rows;
}

TEST(ReportCells, EachRecordGivesOneTextPerColumn)
{
    const QDateTime at(QDate(2026, 3, 5), QTime(10, 15), QTimeZone::utc());
    // Preview and exported texts are listed apart because they differ for some products: the
    // preview works out the unit price, the files print the one in the record.
    struct Case
    {
        const char *name;
        QString key;
        ReportRows rows;
        QStringList preview;
        QStringList exported;
    };
    // The preview's price is total less tax, over the quantity: (118.00 - 18.00) / 4 = 25.00,
    // although the record says 24.00. An absent quantity divides by one, giving 10.00, while a
    // quantity of zero leaves the price empty. The files print 0.00 for an absent price. Amounts
    // are rounded to cents when read, so 1.005 with a tax of 0.005 becomes 1.01 and 0.01, and the
    // price 1.00. For the refund, (-1.00 + 0.33) / -2 = 0.335, shown as 0.34: both signs cancel
    // and the half cent rounds up.
    const Case cases[] = {
        {"daily", "daily_sales_summary",
         QList<DailySales>{{Money::fromCents(1000), QDateTime(QDate(2026, 3, 4), QTime(0, 0)), 3, Money::fromCents(9000),
                            Money::fromCents(10000)}},
         {"4 Mar 2026", "3", "90.00", "10.00", "100.00"}, {"4 Mar 2026", "3", "90.00", "10.00", "100.00"}},
        {"hourly, absent values", "hourly_sales", QList<HourlySales>{{}}, {"", "0", "0.00"}, {"", "0", "0.00"}},
        {"category", "sales_by_category", QList<SalesbyCategory>{{2.5, std::nullopt, Money::fromCents(6000), std::nullopt, "Drinks"}},
         {"Drinks", "2.50", "60.00"}, {"Drinks", "2.50", "60.00"}},
        {"product: the preview derives its price, the files keep the backend's", "sales_by_product",
         QList<SalesbyProduct>{{4.0, std::nullopt, Money::fromCents(1800), Money::fromCents(2400), Money::fromCents(11800), "p1", "Tea"}},
         {"Tea", "4.00", "25.00", "18.00", "118.00"}, {"Tea", "4.00", "24.00", "18.00", "118.00"}},
        {"product sold and refunded: no price", "sales_by_product",
         QList<SalesbyProduct>{{0.0, std::nullopt, Money(), std::nullopt, Money(), "p1", "Tea"}},
         {"Tea", "0.00", "", "0.00", "0.00"}, {"Tea", "0.00", "0.00", "0.00", "0.00"}},
        {"product without a quantity counts one", "sales_by_product",
         QList<SalesbyProduct>{{std::nullopt, std::nullopt, Money::fromCents(100), std::nullopt, Money::fromCents(1100), "p1", "Tea"}},
         {"Tea", "0.00", "10.00", "1.00", "11.00"}, {"Tea", "0.00", "0.00", "1.00", "11.00"}},
        {"payment", "sales_by_payment", QList<SalesbyPaymentMethod>{{std::nullopt, 2, Money::fromCents(-3000), "Cash"}},
         {"Cash", "2", "-30.00"}, {"Cash", "2", "-30.00"}},
        {"closed cash", "closed_cash", QList<ClosedCash>{{3, Money::fromCents(12050), 7, std::nullopt, at}},
         {"5 Mar 2026, 10:15 AM", "", "7", "3", "120.50"}, {"5 Mar 2026, 10:15 AM", "", "7", "3", "120.50"}},
        {"sales log", "sales_log", QList<SalesLog>{{Money::fromCents(-300), Money::fromCents(-3000), 42, at, "Asha", "refund"}},
         {"5 Mar 2026, 10:15 AM", "42", "Asha", "refund", "-3.00", "-30.00"},
         {"5 Mar 2026, 10:15 AM", "42", "Asha", "refund", "-3.00", "-30.00"}},
        {"a half cent rounds away from zero", "hourly_sales",
         readRowsOf("hourly_sales", Json::parse(R"([{"hour":"09:00","bills":1,"total":0.125}])")),
         {"09:00", "1", "0.13"}, {"09:00", "1", "0.13"}},
        {"a stored numeric with a third decimal shows the cents it reads as", "sales_by_product",
         readRowsOf("sales_by_product",
                    Json::parse(R"([{"product_name":"Tea","qty":1,"unit_price":1.005,"tax":0.005,"total":1.005}])")),
         {"Tea", "1.00", "1.00", "0.01", "1.01"}, {"Tea", "1.00", "1.01", "0.01", "1.01"}},
        // 0.67 over 2 is 0.335, which a double makes 0.33499999999999996.
        {"the preview's price is the net over the quantity, rounded once", "sales_by_product",
         readRowsOf("sales_by_product", Json::parse(R"([{"product_name":"Tea","qty":2,"tax":0.33,"total":1.0}])")),
         {"Tea", "2.00", "0.34", "0.33", "1.00"}, {"Tea", "2.00", "0.00", "0.33", "1.00"}},
        {"a refunded quantity's price", "sales_by_product",
         readRowsOf("sales_by_product", Json::parse(R"([{"product_name":"Tea","qty":-2,"tax":-0.33,"total":-1.0}])")),
         {"Tea", "-2.00", "0.34", "-0.33", "-1.00"}, {"Tea", "-2.00", "0.00", "-0.33", "-1.00"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ReportTable table(c.key, c.rows, formats());
        EXPECT_EQ(table.previewCells(0), c.preview);
        EXPECT_EQ(table.exportCells(0), c.exported);
        // Cells are matched to headings by position, so a column added to one list and not the
        // other has to fail here.
        EXPECT_EQ(table.headers().size(), c.preview.size());
    }
}

TEST(ReportCells, ColumnsAlignAndSumByKey)
{
    // A key that no report has still gets one column, so the table is not left without a heading.
    EXPECT_EQ(ReportColumns::headers("weekly_magic"), QStringList{"Data"});
    // Alignment and sums are looked up by heading key and not by the shown text, which lets them
    // work the same in any language.
    const QStringList log = ReportColumns::headerKeys("sales_log");
    QList<bool> right;
    for (const QString &header : log)
        right.append(ReportColumns::isNumericHeader(header));
    // Tax and total align right. The bill number, in second place, is made of digits but counts as
    // a label and stays left.
    EXPECT_EQ(right, (QList<bool>{false, false, false, false, true, true}));
    EXPECT_EQ(ReportColumns::totalColumn(log), 5);
    EXPECT_EQ(ReportColumns::taxColumn(log), 4);
    // -1 stands for a report without a tax column; callers have to check for it before using the
    // result as an index.
    EXPECT_EQ(ReportColumns::taxColumn(ReportColumns::headerKeys("hourly_sales")), -1);
    // Indices count from 0, so these are the last two of the five columns. The one before them
    // also holds a number, yet is not listed.
    EXPECT_EQ(ReportColumns::numericIndices("closed_cash"), (QList<int>{3, 4}));

    // Ten thousand bills of 0.10 add up to 1000.00 exactly.
    const ReportTable table("hourly_sales", hours(10000, Money::fromCents(10)), formats());
    // Summed in whole cents, 10000 times 10 is 100000 with no rounding; adding 0.10 as a double
    // that often would drift.
    EXPECT_EQ(table.previewSums().total, Money::fromCents(100000));
}

// A long column of amounts a double cannot hold (0.15 is 0.1499999999999999944...,
// 1.005 is 1.00499999999999989...) totals to the cent: the preview's totals, the
// CSV's totals line, and the same line written straight from the answer's text.
TEST(ReportCells, AColumnOfAmountsTotalsToTheCent)
{
    struct Case
    {
        const char *name;
        // Pasted into the JSON as it stands, so an amount with its own quotes arrives as a string
        // and one without as a number.
        const char *amount;
        int rows;
        const char *total;
    };
    // Rounding happens on reading, before the sum: a thousand times 1.005 is a thousand times
    // 1.01, or 1010.00, where rounding the sum would give 1005.00. Likewise seven texts of "1.005"
    // make 7.07.
    const Case cases[] = {
        {"a thousand bills of 0.15", "0.15", 1000, "150.00"},
        {"a thousand of 1.005, each stored with a third decimal and read as 1.01", "1.005", 1000, "1010.00"},
        {"refunds of 0.15", "-0.15", 999, "-149.85"},
        {"texts holding a third decimal", "\"1.005\"", 7, "7.07"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The answer is built as text and not as a JSON value because salesLogCsv below takes the
        // raw text; both ways to the CSV then start from identical input.
        std::string answer = "[";
        for (int i = 0; i < c.rows; ++i)
            answer += std::string(i ? "," : "") + R"({"bill_no":)" + std::to_string(i) + R"(,"tax":)" + c.amount
                      + R"(,"total":)" + c.amount + "}";
        answer += "]";
        const ReportTable table("sales_log", readRowsOf("sales_log", Json::parse(answer)), formats());
        EXPECT_EQ(moneyCellText(table.previewSums().total), c.total);
        EXPECT_EQ(moneyCellText(table.previewSums().tax), c.total);

        ReportCsvWriter writer(table);
        // writeSome returns true once the file is complete. Small slices make the longer cases
        // take several calls, so the running totals must carry over from one call to the next.
        while (!writer.writeSome(100)) {
        }
        // The totals line leaves the first four columns as empty quoted fields and writes tax and
        // total unquoted; the two are equal here because the rows use one amount for both.
        const QByteArray totals = QByteArray(R"("","","","",)") + c.total + "," + c.total + "\n";
        EXPECT_TRUE(writer.text().endsWith(totals)) << writer.text().right(80).toStdString();
        const auto fromText = salesLogCsv(answer, {formats(), formats()});
        // Has to stop the test, as the next line dereferences the result.
        ASSERT_TRUE(fromText.has_value());
        // Compares the whole file and not just its last line: the writer that reads the answer's
        // text must match the table's writer byte for byte.
        EXPECT_EQ(fromText->toStdString(), writer.text().toStdString());
    }
}

// In Arabic the grid, the PDF and the CSV head their columns with the tables'
// Arabic texts, and the preview's footer and totals read through the tables too;
// the columns still align and sum as in English.
TEST(ReportCells, ArabicHeadingsComeFromTheTables)
{
    auto &translations = AppTranslations::instance();
    const QString before = translations.language();
    translations.setLanguage(QStringLiteral("ar"));
    // The English table serves two checks: that a heading key exists at all, and that the Arabic
    // text differs from the English one.
    const QHash<QString, QString> english = translations.keys().value(QStringLiteral("en"));
    // The last key belongs to no report and covers the heading used for unknown ones.
    for (const char *key : {"daily_sales_summary", "hourly_sales", "sales_by_category", "sales_by_product",
                            "sales_by_payment", "closed_cash", "sales_log", "weekly_magic"}) {
        SCOPED_TRACE(key);
        const QStringList keys = ReportColumns::headerKeys(key);
        const QStringList shown = ReportColumns::headers(key);
        // The loop indexes both lists with one counter, so a difference in length must end the
        // test first.
        ASSERT_EQ(shown.size(), keys.size());
        for (int column = 0; column < keys.size(); ++column) {
            EXPECT_TRUE(english.contains(keys[column])) << keys[column].toStdString() << " is in no table";
            EXPECT_EQ(shown[column], trKey(keys[column]));
            EXPECT_NE(shown[column], english.value(keys[column])) << "left in English";
        }
        EXPECT_TRUE(QString::fromUtf8(ReportCsvWriter::headerLine(CsvColumns(key))).contains(shown.first()));
    }

    ReportPreview preview;
    // Below 600 pixels of width and 650 high a page holds ten rows, so the single row below is on
    // page 0.
    preview.setWindowSize(500, 650);
    const ReportRows rows = readRowsOf(QStringLiteral("sales_log"),
                                       Json::parse(R"J([{"bill_no":7,"customer_name":"Asha","tax":1.5,"total":31.5}])J"));
    preview.show(ReportTable("sales_log", rows, formats()), {});
    EXPECT_EQ(preview.headers(), ReportColumns::headers("sales_log"));
    EXPECT_EQ(preview.rightAligned(), (QList<bool>{false, false, false, false, true, true}));
    // The customer's name is Latin, but it is a cell; these four texts hold labels and figures, so
    // a letter from A to Z means a label was not translated.
    for (const QString &text : {preview.recordsText(0), preview.pageText(0), preview.taxTotalText(), preview.grandTotalText()}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << "English words";
    }
    // Counts and amounts are figures of the screen, in its digits as the dates beside them
    // are; the bill's number stays as printed.
    EXPECT_FALSE(preview.pageText(0).contains(QRegularExpression(QStringLiteral("[0-9]"))));
    EXPECT_TRUE(preview.taxTotalText().contains(shownFigure(QStringLiteral("1.50")))) << preview.taxTotalText().toStdString();
    EXPECT_FALSE(preview.grandTotalText().contains(QRegularExpression(QStringLiteral("[0-9]"))));
    // value(0) gives an empty list when the page has no rows, so the size check below fails
    // cleanly and guards the indexing after it.
    const QStringList cells = preview.pageCells(0).value(0);
    ASSERT_EQ(cells.size(), 6);
    EXPECT_EQ(cells[1], QStringLiteral("7"));
    EXPECT_EQ(cells[4], shownFigure(QStringLiteral("1.50")));
    EXPECT_EQ(cells[5], shownFigure(QStringLiteral("31.50")));
    // Shows that shownFigure really changes the digits in Arabic; if it returned its input, the
    // comparison above would pass without proving anything.
    EXPECT_NE(cells[5], QStringLiteral("31.50"));
    translations.setLanguage(before);
}

TEST(ReportPages, RowsPerPageFollowTheWindow)
{
    struct Case
    {
        qreal width;
        qreal height;
        int rows;
    };
    // The expected counts fit the height divided by a row height, less three rows, and at least 1.
    // The row height is 50 below a width of 600, 40 from 600 and 30 from 1200: 800 gives 13, 17
    // and 23. The widths 599, 600, 1199 and 1200 pin the limits. At 500 by 199 the result would be
    // 0, and at 1300 by 60 it would be -1; both become 1, so paging has no zero to divide by.
    const Case cases[] = {
        {1000, 800, 17}, {1300, 800, 23}, {500, 800, 13}, {599, 800, 13}, {600, 800, 17},
        {1199, 800, 17}, {1200, 800, 23}, {500, 199, 1},  {500, 100, 1},  {1300, 60, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(c.width).arg(c.height).toStdString());
        EXPECT_EQ(ReportPreview::rowsPerPageFor(c.width, c.height), c.rows);
    }
}

TEST(ReportPages, FootersCountTheRowsOfEachPageAndTotalsCloseTheLast)
{
    ReportPreview preview;
    // Attached before the first change, so it sees the signals of show() and of the later resize.
    // In Fatal mode a breach of the item model's rules ends the run at once.
    QAbstractItemModelTester tester(&preview, QAbstractItemModelTester::FailureReportingMode::Fatal);
    preview.setWindowSize(500, 650); // 650 / 50 - 3 = 10 rows a page
    preview.show(ReportTable("hourly_sales", hours(25, Money::fromCents(200)), formats()), {"Hourly Sales", "Shop", "", ""});
    ASSERT_EQ(preview.pageCount(), 3);
    // The model has one row per page, not one per record.
    ASSERT_EQ(preview.rowCount(), 3);
    struct Page
    {
        qsizetype rows;
        const char *records;
        const char *number;
        bool totals;
    };
    // 25 rows at ten a page leave five for the third. The first number of the footer is the count
    // on that page, not a running count, and the totals flag is set on the last page alone.
    const Page pages[] = {{10, "10 of 25 records", "1 / 3", false},
                          {10, "10 of 25 records", "2 / 3", false},
                          {5, "5 of 25 records", "3 / 3", true}};
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page + 1);
        EXPECT_EQ(preview.pageCells(page).size(), pages[page].rows);
        EXPECT_EQ(preview.recordsText(page), pages[page].records);
        EXPECT_EQ(preview.pageText(page), pages[page].number);
        EXPECT_EQ(preview.showsTotals(page), pages[page].totals);
    }
    // Page 2 starts at row 2 * 10 = 20, whose hour is "20:00"; a page that skipped or repeated a
    // row would start elsewhere.
    EXPECT_EQ(preview.pageCells(2).first().first(), "20:00");
    // 25 rows of 2.00.
    EXPECT_EQ(preview.grandTotalText(), "Grand Total: 50.00");
    EXPECT_EQ(preview.taxTotalText(), "") << "an hourly report has no tax line";

    // A taller window holds more rows a page.
    preview.setWindowSize(1300, 1000); // 1000 / 30 - 3 = 30
    // The resize alone lays out the pages again; show() is not called a second time. All 25 rows
    // fit in 30.
    EXPECT_EQ(preview.pageCount(), 1);
    EXPECT_EQ(preview.recordsText(0), "25 of 25 records");
}

TEST(ReportPages, AnEmptyReportIsOnePageAndALongOneCountsEveryPage)
{
    ReportPreview preview;
    preview.setWindowSize(500, 650);
    preview.show(ReportTable("daily_sales_summary", QList<DailySales>(), formats()), {});
    // An empty report still has a page, to carry its heading, footer and zero totals.
    EXPECT_EQ(preview.pageCount(), 1);
    // With no records the rows per page come from this constant and not from the window.
    EXPECT_EQ(preview.rowsPerPage(), ReportPreview::kEmptyReportRows);
    EXPECT_EQ(preview.recordsText(0), "0 of 0 records");
    EXPECT_EQ(preview.pageText(0), "1 / 1");
    EXPECT_EQ(preview.taxTotalText(), "Tax Total: 0.00");
    EXPECT_EQ(preview.grandTotalText(), "Grand Total: 0.00");

    // Showing another report replaces the first: the rows per page follow the window again, so
    // 100000 rows at ten a page make 10000 pages.
    preview.show(ReportTable("hourly_sales", hours(100000), formats()), {});
    EXPECT_EQ(preview.pageCount(), 10000);
    EXPECT_EQ(preview.pageText(9999), "10000 / 10000");
    EXPECT_EQ(preview.recordsText(9999), "10 of 100000 records");
    EXPECT_TRUE(preview.showsTotals(9999));
    // Page index 99 is the hundredth page, far from the last, and so has no totals.
    EXPECT_FALSE(preview.showsTotals(99));

    // A cleared preview has no page at all, unlike a report without records, which has one.
    preview.clear();
    EXPECT_EQ(preview.pageCount(), 0);
}

TEST(ReportPages, APageDrawsItsRowsOnAWhiteSheet)
{
    ReportPreview preview;
    preview.setWindowSize(500, 650);
    // Twelve rows at ten a page leave two for page index 1, the page drawn below; being the last,
    // it carries the totals too.
    preview.show(ReportTable("hourly_sales", hours(12), formats()), {"Hourly Sales", "Corner Shop", "All Dates", ""});
    QImage sheet(QSize(360, 509), QImage::Format_ARGB32);
    // The image starts transparent, so the white pixel checked below must come from paintPage and
    // not from the background.
    sheet.fill(Qt::transparent);
    QPainter painter(&sheet);
    ReportPageItem::paintPage(painter, preview, 1);
    // Painting has to end before the image is read.
    painter.end();
    EXPECT_EQ(sheet.pixelColor(180, 500), QColor(Qt::white));
    int inked = 0;
    // Counts dark pixels. Light shading, such as a pale header row, is above the limit of 128 and
    // does not count as ink.
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x)
            inked += sheet.pixelColor(x, y).lightness() < 128 ? 1 : 0;
    EXPECT_GT(inked, 200) << "the heading, two rows, totals and the footer are drawn";
}

// A page shown in a phone's width is barely wider than the sheet's own units: its
// table text is drawn larger than the sheet's type, so rows can be read unzoomed.
TEST(ReportPages, ANarrowPageDrawsItsRowsLargeEnoughToRead)
{
    ReportPreview preview;
    // 860 high at 50 a row, less three, leaves 14 rows a page, so all twelve are on page 0 in both
    // drawings.
    preview.setWindowSize(420, 860);
    preview.show(ReportTable("hourly_sales", hours(12), formats()), {"Hourly Sales", "Corner Shop", "All Dates", ""});
    // Screen pixels per unit of the sheet when the page is 404 pixels wide.
    const qreal shown = 404.0 / ReportPageItem::kSheetWidth;
    // Draws the same page at the same painter scale and returns its dark pixel count. The argument
    // passed on to paintPage is the one thing that differs between calls, so a change in ink comes
    // from the type size it picks. The limit of 160 also counts part of the grey edges of small
    // letters.
    const auto ink = [&](qreal shownScale) {
        QImage sheet(QSize(404, 571), QImage::Format_ARGB32);
        sheet.fill(Qt::white);
        QPainter painter(&sheet);
        painter.scale(shown, shown);
        ReportPageItem::paintPage(painter, preview, 0, shownScale);
        painter.end();
        int inked = 0;
        for (int y = 0; y < sheet.height(); ++y)
            for (int x = 0; x < sheet.width(); ++x)
                inked += sheet.pixelColor(x, y).lightness() < 160 ? 1 : 0;
        return inked;
    };
    // A shown scale of 0 serves as the baseline, with the text at the sheet's own size.
    const int asTheSheet = ink(0);
    const int readable = ink(shown);
    // Asks for over 30 percent more ink. Multiplying before dividing keeps the fraction in whole
    // numbers: a baseline of 1000 needs more than 1300.
    EXPECT_GT(readable, asTheSheet * 13 / 10) << asTheSheet << " then " << readable;
}

} // namespace
