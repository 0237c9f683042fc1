// The report runner against a real local backend: its default days, the pickers'
// bounds, zoom, a run's states, and the files it writes and hands on.
#include "support/report_bills_fixture.h"

#include "reports/screens/execute_report/controllers/execute_report_controller.h"
#include "reports/screens/execute_report/controllers/report_csv.h"
#include "support/recording_share_service.h"
#include "support/scoped_time_zone.h"

#include "core/messenger.h"
#include "core/translations/app_translations.h"
#include "core/utils/date_time_utils.h"
#include "core/utils/text_direction.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace orvek;
using namespace orvek::test;

namespace {

ReportTemplateModel templateOf(const QString &key, std::optional<QString> name = std::nullopt)
{
    ReportTemplateModel model;
    model.key = key;
    model.name = std::move(name);
    return model;
}

class ExecuteReportTest : public ReportFixture
{
protected:
    std::unique_ptr<ExecuteReportController> runner(const QString &key, QDateTime now = {}, QString folder = {})
    {
        ExecuteReportController::Options options;
        options.share = &share;
        options.folder = folder.isEmpty() ? files.path() : folder;
        const QDateTime fixed = now.isValid() ? now : QDateTime(QDate(2026, 3, 6), QTime(9, 0), QTimeZone::utc());
        options.clock = [fixed] { return fixed; };
        auto controller = std::make_unique<ExecuteReportController>(ReportService(*client), std::move(options));
        controller->setTemplate(templateOf(key, QStringLiteral("Daily Sales Summary")));
        controller->onInit();
        return controller;
    }

    // Runs the key over 4 and 5 March; its files go to the folder given, or to `files`.
    std::unique_ptr<ExecuteReportController> ranOver4And5(const QString &key, QString folder = {})
    {
        auto controller = runner(key, {}, std::move(folder));
        controller->setStartDay(QDate(2026, 3, 4));
        controller->setEndDay(QDate(2026, 3, 5));
        awaitTask(controller->executeReport(key));
        return controller;
    }

    // `count` bills from 10:00 on 4 March, three to an instant, their ids not in the
    // order they were written; every seventh a refund, every third with a customer.
    void addLog(int count)
    {
        backend.sql("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                    "INSERT INTO bills (id, store_id, grand_total, total_tax, created_at, metadata, transaction_type, "
                    "customer_name, is_deleted) SELECT printf('b1000000-0000-4000-8000-%012d', (i * 7919) % 100000), ?, "
                    "10 + (i % 97) * 0.35, (i % 7) * 0.25, "
                    "strftime('%Y-%m-%dT%H:%M:%S.000+00:00', 1772618400 + (i / 3) * 97, 'unixepoch'), "
                    "json_object('invoice_no_seq', i + 1), CASE WHEN i % 7 = 0 THEN 'refund' ELSE 'sale' END, "
                    "CASE WHEN i % 3 = 0 THEN 'Guest \"' || (i % 40) || '\"' END, 0 FROM n",
                    {count - 1, member.storeId});
    }

    // The log of 4 and 5 March read whole, as every other report is read.
    ReportTable wholeLog() const
    {
        const ReportFetch read = awaitTask(ReportService(*client).getReportsFromView(
            QStringLiteral("2026-03-04"), QStringLiteral("2026-03-05"), QStringLiteral("sales_log")));
        EXPECT_FALSE(read.failed);
        return ReportTable(QStringLiteral("sales_log"), read.rows, std::make_shared<const StoreDateFormatter>());
    }

    // Waits until every row of the sheet has come, and answers its cells.
    static QList<QStringList> loadedSheet(const ReportPreview &preview, int sheet)
    {
        QList<QStringList> cells;
        const bool loaded = QTest::qWaitFor([&] {
            cells = preview.pageCells(sheet);
            return std::none_of(cells.begin(), cells.end(), [](const QStringList &row) { return row.isEmpty(); });
        });
        EXPECT_TRUE(loaded) << "sheet " << sheet;
        return cells;
    }

    QByteArray writtenFile(int call = -1) const
    {
        QFile file(share.calls.at(call < 0 ? share.calls.size() - 1 : call).path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    RecordingShareService share;
    QTemporaryDir files;
};

// "Yesterday" and "today" are the store's, whatever zone the device is set to: the
// store is in London, whose clocks go forward at 01:00 on 29 March 2026 (a day of 23
// hours); the device is set eleven hours behind UTC, then fourteen ahead, so that at
// most of these times its own day is London's day before or after.
TEST_F(ExecuteReportTest, DatesStartOnTheStoresYesterdayCountedInCalendarDays)
{
    storeClock("Europe/London");
    const QTimeZone london("Europe/London");
    struct Case
    {
        const char *name;
        QDateTime now;
        QDate yesterday;
        QDate today;
    };
    const Case cases[] = {
        {"a Friday", QDateTime(QDate(2026, 3, 6), QTime(9, 0), london), QDate(2026, 3, 5), QDate(2026, 3, 6)},
        {"a Friday evening", QDateTime(QDate(2026, 3, 6), QTime(21, 0), london), QDate(2026, 3, 5), QDate(2026, 3, 6)},
        {"the first of a month", QDateTime(QDate(2026, 3, 1), QTime(0, 30), london), QDate(2026, 2, 28),
         QDate(2026, 3, 1)},
        {"the first of a year", QDateTime(QDate(2026, 1, 1), QTime(23, 59), london), QDate(2025, 12, 31),
         QDate(2026, 1, 1)},
        {"the day after clocks go forward", QDateTime(QDate(2026, 3, 30), QTime(0, 10), london), QDate(2026, 3, 29),
         QDate(2026, 3, 30)},
    };
    for (const char *device : {"Pacific/Pago_Pago", "Pacific/Kiritimati"}) {
        const ScopedTimeZone deviceClock(device);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(device) + ": " + c.name);
            auto controller = runner("daily_sales_summary", c.now);
            EXPECT_EQ(controller->startDay(), c.yesterday);
            EXPECT_EQ(controller->endDay(), c.yesterday);
            EXPECT_EQ(controller->startDateText(), c.yesterday.toString("yyyy-MM-dd"));
            EXPECT_TRUE(controller->canExecute());
            // Neither picker offers a day after the store's today.
            EXPECT_EQ(controller->pickerBounds(false).value("last").toString(), c.today.toString("yyyy-MM-dd"));
        }
    }
}

TEST_F(ExecuteReportTest, PickersOfferTheDaysTheOtherFieldAllows)
{
    auto controller = runner("daily_sales_summary");
    struct Case
    {
        const char *name;
        std::optional<QDate> start;
        std::optional<QDate> end;
        bool startField;
        QVariantMap bounds;
    };
    // Today is 6 March 2026: no picker offers a later day.
    const Case cases[] = {
        {"start picker stops at the end day", QDate(2026, 3, 1), QDate(2026, 3, 5), true,
         {{"first", "2021-01-01"}, {"last", "2026-03-05"}, {"initial", "2026-03-01"}}},
        {"end picker starts at the start day and stops today", QDate(2026, 3, 1), QDate(2026, 3, 5), false,
         {{"first", "2026-03-01"}, {"last", "2026-03-06"}, {"initial", "2026-03-05"}}},
        {"no days: the span up to today, opening on today", std::nullopt, std::nullopt, true,
         {{"first", "2021-01-01"}, {"last", "2026-03-06"}, {"initial", "2026-03-06"}}},
        {"end picker without days stops today", std::nullopt, std::nullopt, false,
         {{"first", "2021-01-01"}, {"last", "2026-03-06"}, {"initial", "2026-03-06"}}},
        {"a day before the span opens on its first day", QDate(2019, 5, 5), std::nullopt, true,
         {{"first", "2021-01-01"}, {"last", "2026-03-06"}, {"initial", "2021-01-01"}}},
        {"a future end day opens on today", std::nullopt, QDate(2030, 5, 5), false,
         {{"first", "2021-01-01"}, {"last", "2026-03-06"}, {"initial", "2026-03-06"}}},
        {"a future end day does not open the start picker's future", std::nullopt, QDate(2030, 5, 5), true,
         {{"first", "2021-01-01"}, {"last", "2026-03-06"}, {"initial", "2026-03-06"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        controller->setStartDay(c.start);
        controller->setEndDay(c.end);
        EXPECT_EQ(controller->pickerBounds(c.startField), c.bounds);
    }
    controller->setStartDay(std::nullopt);
    EXPECT_FALSE(controller->canExecute());
}

TEST_F(ExecuteReportTest, ZoomStaysBetweenHalfAndThreeTimes)
{
    auto controller = runner("daily_sales_summary");
    struct Case
    {
        const char *name;
        double from;
        std::function<void(ExecuteReportController &)> act;
        double zoom;
    };
    const Case cases[] = {
        {"in from 2.95", 2.95, [](auto &c) { c.zoomIn(); }, 3.0},
        {"in at the top", 3.0, [](auto &c) { c.zoomIn(); }, 3.0},
        {"out at the bottom", 0.5, [](auto &c) { c.zoomOut(); }, 0.5},
        {"ten steps in from 1", 1.0, [](auto &c) { for (int i = 0; i < 10; ++i) c.zoomIn(); }, 2.0},
        {"a slider value past the end", 1.0, [](auto &c) { c.setZoom(7.5); }, 3.0},
        {"reset", 2.4, [](auto &c) { c.resetZoom(); }, 1.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        controller->setZoom(c.from);
        c.act(*controller);
        EXPECT_DOUBLE_EQ(controller->zoomFactor(), c.zoom);
    }
}

TEST_F(ExecuteReportTest, ARunShowsItsRowsAFailedOneSaysSo)
{
    addTwoDays();
    auto controller = ranOver4And5("daily_sales_summary");
    EXPECT_TRUE(controller->hasRun());
    EXPECT_FALSE(controller->runFailed());
    EXPECT_FALSE(controller->isLoading());
    EXPECT_EQ(controller->recordCount(), 2);
    EXPECT_EQ(controller->preview()->pageCount(), 1);
    EXPECT_EQ(controller->preview()->heading().dateRange, "4 Mar 2026 to 5 Mar 2026");
    EXPECT_EQ(controller->preview()->grandTotalText(), "Grand Total: 150.50");

    // A range without bills is an empty report, shown as such.
    controller->setStartDay(QDate(2026, 3, 10));
    controller->setEndDay(QDate(2026, 3, 11));
    awaitTask(controller->executeReport("daily_sales_summary"));
    EXPECT_FALSE(controller->runFailed());
    EXPECT_EQ(controller->recordCount(), 0);
    EXPECT_EQ(controller->preview()->recordsText(0), "0 of 0 records");

    // A start after the end is refused by the backend: no page, no totals, the failure text.
    controller->setStartDay(QDate(2026, 3, 12));
    awaitTask(controller->executeReport("daily_sales_summary"));
    EXPECT_TRUE(controller->runFailed());
    EXPECT_TRUE(controller->hasRun());
    EXPECT_EQ(controller->preview()->pageCount(), 0);
    EXPECT_EQ(controller->failureText(), "The report could not be run. Try again.");
    EXPECT_EQ(reportedContexts(), std::vector<std::string>{"getReportsFromView baseSource: daily_sales_summary"});
}

TEST_F(ExecuteReportTest, TheDailyCsvIsWrittenByteForByte)
{
    addTwoDays();
    auto controller = ranOver4And5("daily_sales_summary");
    awaitTask(controller->exportReport("CSV"));
    ASSERT_EQ(share.calls.size(), 1);
    EXPECT_EQ(share.calls[0].kind, RecordingShareService::Call::Open);
    EXPECT_EQ(QFileInfo(share.calls[0].path).fileName(),
              QStringLiteral("daily_sales_summary_%1.csv").arg(QDateTime(QDate(2026, 3, 6), QTime(9, 0), QTimeZone::utc()).toMSecsSinceEpoch()));
    EXPECT_EQ(writtenFile(), QByteArray("\"Date\",\"Bills\",\"Sales\",\"Tax\",\"Total\"\n"
                                        "\"4 Mar 2026\",1,90.00,10.00,100.00\n"
                                        "\"5 Mar 2026\",1,45.50,5.00,50.50\n"
                                        "\"\",\"\",\"\",15.00,150.50\n"));
    EXPECT_FALSE(controller->isExporting());
}

TEST_F(ExecuteReportTest, CsvCellsNeverRunAsFormulas)
{
    struct Case
    {
        const char *customer;
        const char *written;
    };
    const Case cases[] = {
        {"=SUM(A1)", "\"'=SUM(A1)\""},
        {"+919800000001", "\"'+919800000001\""},
        {"@x", "\"'@x\""},
        {"-2+3", "\"'-2+3\""},
        {"\tTab", "\"'\tTab\""},
        {"\rReturn", "\"'\rReturn\""},
        {"Asha \"The Chef\"", "\"Asha \"\"The Chef\"\"\""},
        {"=\"quoted\"", "\"'=\"\"quoted\"\"\""},
        {"Plain", "\"Plain\""},
        {"", "\"\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.customer);
        EXPECT_EQ(ReportCsvWriter::quoted(QString::fromUtf8(c.customer)), QByteArray(c.written));
    }

    // In a whole log: a refund's negative Total stays a number; an Arabic name stays as it is.
    addBill({"2026-03-04T10:00:00.000+00:00", 30.0, 3.0, 7, "=HYPERLINK(\"x\")", "refund"});
    addBill({"2026-03-05T10:00:00.000+00:00", 5.0, 0.0, 8, "محمد"});
    auto controller = ranOver4And5("sales_log");
    awaitTask(controller->exportReport("csv"));
    EXPECT_EQ(writtenFile(),
              QByteArray("\"Date\",\"Bill No\",\"Customer\",\"Type\",\"Tax\",\"Total\"\n"
                         "\"4 Mar 2026, 10:00 AM\",\"7\",\"'=HYPERLINK(\"\"x\"\")\",\"refund\",-3.00,-30.00\n"
                         "\"5 Mar 2026, 10:00 AM\",\"8\",\"محمد\",\"sale\",0.00,5.00\n"
                         "\"\",\"\",\"\",\"\",-3.00,-25.00\n"));
}

// The log of a busy range is read a page at a time: the run reads its first page
// and the range's totals, each other page comes when a sheet showing its rows is
// drawn. Every sheet shows the rows the whole range read at once gives there.
TEST_F(ExecuteReportTest, TheLogIsShownAPageAtATimeWithTheWholeRangesTotals)
{
    addLog(1234);
    auto controller = ranOver4And5("sales_log");
    ASSERT_FALSE(controller->runFailed());
    ReportPages *pages = controller->logPages();
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(controller->recordCount(), 1234);
    EXPECT_EQ(pages->pagesRead(), 1);

    const ReportTable table = wholeLog();
    ASSERT_EQ(table.rowCount(), 1234);
    const ReportSums sums = table.previewSums();
    const ReportPreview &preview = *controller->preview();
    EXPECT_EQ(preview.grandTotalText(), "Grand Total: " + moneyCellText(sums.total));
    EXPECT_EQ(preview.taxTotalText(), "Tax Total: " + moneyCellText(sums.tax));
    const int perSheet = preview.rowsPerPage();
    const int sheets = preview.pageCount();
    EXPECT_EQ(sheets, (1234 + perSheet - 1) / perSheet);
    EXPECT_FALSE(pages->previewCells(1233).has_value()) << "the last page is read when it is shown";
    // From the last sheet back to the first.
    for (int sheet = sheets - 1; sheet >= 0; --sheet) {
        const QList<QStringList> cells = loadedSheet(preview, sheet);
        ASSERT_EQ(cells.size(), std::min(perSheet, 1234 - sheet * perSheet));
        for (int i = 0; i < cells.size(); ++i)
            ASSERT_TRUE(cells[i] == table.previewCells(sheet * perSheet + i)) << "sheet " << sheet << ", row " << i;
    }
    EXPECT_EQ(pages->pagesRead(), int((1234 + ReportPages::kPageRows - 1) / ReportPages::kPageRows));
    EXPECT_EQ(preview.recordsText(sheets - 1),
              QStringLiteral("%1 of 1234 records").arg(1234 - (sheets - 1) * perSheet));
    EXPECT_TRUE(preview.showsTotals(sheets - 1));
}

// A bill another terminal makes in the range while the log is shown: the next page
// read says the range holds one more, and the count and the totals follow.
TEST_F(ExecuteReportTest, TheLogFollowsABillMadeElsewhereWhenItsNextPageComes)
{
    addLog(1234);
    auto controller = ranOver4And5("sales_log");
    const ReportPreview &preview = *controller->preview();
    addBill({"2026-03-05T23:00:00.000+00:00", 12.34, 1.0, 99999, "Late"});
    const ReportSums sums = wholeLog().previewSums();
    loadedSheet(preview, preview.pageCount() - 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->recordCount() == 1235; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview.grandTotalText() == "Grand Total: " + moneyCellText(sums.total); }));
    EXPECT_EQ(preview.taxTotalText(), "Tax Total: " + moneyCellText(sums.tax));
    EXPECT_EQ(preview.pageCount(), (1235 + preview.rowsPerPage() - 1) / preview.rowsPerPage());
    const QList<QStringList> last = loadedSheet(preview, preview.pageCount() - 1);
    ASSERT_FALSE(last.isEmpty());
    EXPECT_EQ(last.last().at(2), "Late");
}

// The files hold every row of the range, whatever the sheets have read: the CSV is
// the one the rows of the whole range give, byte for byte.
TEST_F(ExecuteReportTest, TheLogsFilesHoldEveryRowOfTheRange)
{
    addLog(1234);
    addBill({"2026-03-05T10:00:00.000+00:00", 30.0, 3.0, "17", "=HYPERLINK(\"x\")", "refund"});
    addBill({"2026-03-05T11:00:00.000+00:00", 5.0, 0.0, nullptr, "محمد \"ش\""});
    auto controller = ranOver4And5("sales_log");
    awaitTask(controller->exportReport("csv"));
    ReportCsvWriter before(wholeLog());
    while (!before.writeSome(5000)) {
    }
    const QByteArray written = writtenFile();
    EXPECT_EQ(written.count('\n'), 1236 + 2);
    EXPECT_TRUE(written == before.text());

    awaitTask(controller->printReport());
    EXPECT_TRUE(share.calls.last().path.endsWith(".pdf"));
    EXPECT_TRUE(writtenFile().startsWith("%PDF-"));
}

TEST_F(ExecuteReportTest, FilesAreNamedInsideTheFolderAndHandedOn)
{
    struct Case
    {
        const char *key;
        const char *name;
    };
    const Case cases[] = {
        {"daily_sales_summary", "daily_sales_summary_42.csv"},
        {"../../etc/passwd", "etcpasswd_42.csv"},
        {"a/b\\c:d", "abcd_42.csv"},
        {"..", "report_42.csv"},
        {"", "report_42.csv"},
        {"sales-log 2", "sales-log2_42.csv"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ExecuteReportController::exportFileName(QString::fromUtf8(c.key), 42, "csv"), c.name);
    }

    addTwoDays();
    auto controller = ranOver4And5("daily_sales_summary");
    awaitTask(controller->shareReport("csv"));
    awaitTask(controller->printReport());
    awaitTask(controller->exportReport("xlsx")); // no such format: nothing happens
    ASSERT_EQ(share.calls.size(), 2);
    EXPECT_EQ(share.calls[0].kind, RecordingShareService::Call::Share);
    EXPECT_EQ(share.calls[0].content.text, "Report");
    EXPECT_EQ(share.calls[0].content.subject, "Report");
    EXPECT_EQ(share.calls[0].content.fileDisplayName, "Report");
    EXPECT_EQ(share.calls[1].kind, RecordingShareService::Call::Open);
    EXPECT_TRUE(share.calls[1].path.endsWith(".pdf"));
    EXPECT_TRUE(writtenFile(1).startsWith("%PDF-"));
    for (const auto &call : share.calls)
        EXPECT_EQ(QFileInfo(call.path).absolutePath(), QFileInfo(files.path()).absoluteFilePath());

    // Each output says where its file went; a refusal of the system says why it went no
    // further. The flags clear all the same.
    QSignalSpy told(&Messenger::instance(), &Messenger::toastRequested);
    awaitTask(controller->exportReport("csv"));
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0][0].toString(), "Report saved as " + leftToRight(QDir::toNativeSeparators(share.calls.last().path)));
    share.refusal = QStringLiteral("no share sheet here");
    awaitTask(controller->shareReport("pdf"));
    EXPECT_FALSE(controller->isSharing());
    EXPECT_EQ(share.calls.size(), 4);
    ASSERT_EQ(told.size(), 2);
    EXPECT_EQ(told[1][0].toString(), "Report saved as " + leftToRight(QDir::toNativeSeparators(share.calls.last().path))
                                         + ". It was not opened: no share sheet here");
    EXPECT_EQ(told[1][1].toInt(), Messenger::Warning);
}

TEST_F(ExecuteReportTest, NothingIsWrittenForAnEmptyReportOrAnUnwritableFolder)
{
    auto controller = runner("daily_sales_summary");
    awaitTask(controller->exportReport("csv"));
    awaitTask(controller->printReport());
    EXPECT_TRUE(share.calls.isEmpty());

    addTwoDays();
    controller = ranOver4And5("daily_sales_summary");
    EXPECT_FALSE(controller->saveFile("x", files.filePath(QStringLiteral("missing-folder/inside.csv"))).has_value());
}

// A file that could not be written says so in the screens' language, naming the folder.
TEST_F(ExecuteReportTest, AFailedSaveSaysSoInArabic)
{
    addTwoDays();
    const QString missing = files.filePath(QStringLiteral("missing-folder"));
    auto controller = ranOver4And5("daily_sales_summary", missing);
    QSignalSpy told(&Messenger::instance(), &Messenger::toastRequested);
    AppTranslations::instance().setLanguage(QStringLiteral("ar"));
    awaitTask(controller->exportReport("csv"));
    AppTranslations::instance().setLanguage(QStringLiteral("en"));
    EXPECT_TRUE(share.calls.isEmpty());
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0][0].toString(), QStringLiteral("تعذر حفظ التقرير في ") + QDir::toNativeSeparators(missing));
    EXPECT_EQ(told[0][1].toInt(), Messenger::Error);
}

// The product report's rows that are no product (the bill discounts, the refunds) and
// the reason a saved file was not opened read in the screens' language, in the file
// as on the screen.
TEST_F(ExecuteReportTest, RowsThatAreNoProductAndWhyAFileWasNotOpenedReadInArabic)
{
    const std::string sale = addBill({"2026-03-04T10:00:00.000+00:00", 27.0, 0.0, 1});
    addLine(sale, "Tea", "1", 0.0, 30.0);
    const std::string refund = addBill({"2026-03-05T10:00:00.000+00:00", 30.0, 0.0, 2, nullptr, "refund"});
    addLine(refund, "Tea", "1", 0.0, 30.0);
    share.refusal = QStringLiteral("no application on this system opens PDF files");
    share.obstacle = platform::ShareService::Obstacle::NoApplicationForKind;
    share.fileKind = QStringLiteral("PDF");
    QSignalSpy told(&Messenger::instance(), &Messenger::toastRequested);
    AppTranslations::instance().setLanguage(QStringLiteral("ar"));
    const QString discounts = trKey("report_row_bill_discounts");
    const QString refunds = trKey("report_row_refunds");
    const QString noApplication = trParams(QStringLiteral("hand_off_no_app_for_kind"), {{"kind", leftToRight("PDF")}});
    auto controller = ranOver4And5("sales_by_product");
    awaitTask(controller->exportReport("csv"));
    AppTranslations::instance().setLanguage(QStringLiteral("en"));

    const QStringList lines = QString::fromUtf8(writtenFile()).split(u'\n');
    const QString csv = lines.join(u'\n');
    ASSERT_GE(lines.size(), 4) << csv.toStdString();
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("\"Tea\""))) << csv.toStdString();
    EXPECT_TRUE(lines[2].startsWith(u'"' + discounts + u'"')) << csv.toStdString();
    EXPECT_TRUE(lines[3].startsWith(u'"' + refunds + u'"')) << csv.toStdString();
    EXPECT_FALSE(csv.contains(QStringLiteral("Refunds"))) << csv.toStdString();
    ASSERT_EQ(told.size(), 1);
    const QString message = told[0][0].toString();
    EXPECT_TRUE(message.endsWith(noApplication)) << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("no application"))) << message.toStdString();
}

TEST_F(ExecuteReportTest, TapsOnABusyOutputAreIgnored)
{
    addTwoDays();
    auto controller = ranOver4And5("daily_sales_summary");
    // The PDF returns to the event loop between its slices, so a second tap lands while it runs.
    auto first = controller->printReport();
    EXPECT_TRUE(controller->isPrinting());
    awaitTask(controller->printReport());
    auto exported = controller->exportReport("csv");
    awaitTask(std::move(exported));
    EXPECT_TRUE(controller->isPrinting()) << "another output's end leaves this spinner on";
    awaitTask(std::move(first));
    EXPECT_FALSE(controller->isPrinting());
    ASSERT_EQ(share.calls.size(), 2);
    EXPECT_TRUE(share.calls[0].path.endsWith(".csv"));
    EXPECT_TRUE(share.calls[1].path.endsWith(".pdf"));
}

} // namespace
