// A year of a busy shop: 100,000 bills (3 lines and 1 payment each) in a store on
// London time. Each report key over HTTP on loopback, the first preview page from
// the answer, one page drawn while scrolling, the CSV and the PDF of the whole
// log, and a year of daily points charted. The log as the runner reads it: a page
// of it with the range's totals, the run up to its first sheet drawn, and the CSV
// from the Export tap to the file's bytes (the whole log read, every row written).
// Repetitions report the median.
//
// Targets on an 8-core machine: each grouping key < 200 ms, the log < 1.5 s; the
// first page < 1 s and a scrolled page < 16 ms; the CSV < 1 s; the PDF < 60 s with
// no slice over 100 ms (counter "longest_slice_ms"); the year charted < 200 ms; a
// page of the log < 50 ms wherever it is; the log run to its first sheet and its
// CSV exported < 150 ms each.
#include "bench_main.h"

#include "core/storages/secure_storage.h"
#include "core/utils/date_time_utils.h"
#include "reports/screens/execute_report/controllers/execute_report_controller.h"
#include "reports/screens/execute_charts/controllers/execute_charts_controller.h"
#include "reports/screens/execute_report/controllers/report_csv.h"
#include "reports/screens/execute_report/controllers/report_pdf.h"
#include "reports/screens/execute_report/controllers/report_preview.h"
#include "reports/screens/execute_report/views/report_page_item.h"
#include "reports/services/report_service.h"
#include "platform/backend_client/backend_client.h"
#include "platform/keystore/encrypted_file_store.h"
#include "platform/keystore/store_handle.h"
#include "support/await_task.h"
#include "support/recording_share_service.h"
#include "support/test_backend.h"
#include "support/test_http.h"

#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

using namespace orvek;
using orvek::test::TestBackend;
using json = nlohmann::ordered_json;

namespace {

// Seeds the year directly in SQL and then signs the application's client in, so the benchmarks can
// go either through plain HTTP or through the application's services. The HTTP client is declared
// after the backend it was made from and so is destroyed before it.
struct ShopYear
{
    TestBackend backend;
    TestBackend::Member shop;
    std::unique_ptr<orvek::test::TestHttp> http;
    QTemporaryDir storeFolder;

    ShopYear()
    {
        shop = backend.createStoreWithMember("Bench Tea House");
        http = backend.clientFor(shop);
        const std::string &store = shop.storeId;
        backend.sql("INSERT INTO store_settings (id, store_id, time_zone) VALUES "
                    "('5e000000-0000-4000-8000-000000000001', ?, 'Europe/London')",
                    {store});
        backend.sql("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 4) "
                    "INSERT INTO product_categories (id, name, store_id) "
                    "SELECT printf('c0000000-0000-4000-8000-%012d', i), 'Category ' || i, ? FROM n",
                    {store});
        // Product i goes to category i % 5, so each of the five categories holds four of the
        // twenty products. Both use the counter, padded to twelve digits, as the end of their id,
        // which lets later inserts compute an id instead of looking it up.
        backend.sql("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 19) "
                    "INSERT INTO products (id, name, store_id, category_id) "
                    "SELECT printf('a0000000-0000-4000-8000-%012d', i), 'Product ' || i, ?, "
                    "printf('c0000000-0000-4000-8000-%012d', i % 5) FROM n",
                    {store});
        // One cash sequence a day, closed in the evening.
        backend.sql("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 364) "
                    "INSERT INTO cash_sequences (id, store_id, sequence_no, opened_at, closed_at) "
                    "SELECT printf('50000000-0000-4000-8000-%012d', i), ?, i + 1, "
                    "strftime('%Y-%m-%dT08:00:00.000+00:00', 1740787200 + i * 86400, 'unixepoch'), "
                    "strftime('%Y-%m-%dT20:00:00.000+00:00', 1740787200 + i * 86400, 'unixepoch') FROM n",
                    {store});
        // One bill every 315 seconds. The last, i = 99,999, falls 31,499,685 seconds in, at
        // 13:54:45 on 28 February 2026, so every bill lies in the reports' range and its day
        // number is at most 364, matching a seeded cash sequence. Bill 274 is still on day 0 and
        // bill 275 opens day 1 at 00:03:45. One bill in fifty is a refund, and two in three have
        // no customer name. Changing the count or the spacing means checking both ends again.
        backend.sql("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 99999) "
                    "INSERT INTO bills (id, store_id, invoice_number, grand_total, total_tax, created_at, metadata, "
                    "transaction_type, customer_name, sequence_id, is_deleted) "
                    "SELECT printf('b0000000-0000-4000-8000-%012d', i), ?, 'INV-' || i, 10 + (i % 97) * 0.35, "
                    "(i % 7) * 0.25, strftime('%Y-%m-%dT%H:%M:%S.000+00:00', 1740787200 + i * 315, 'unixepoch'), "
                    "json_object('invoice_no_seq', i + 1), CASE WHEN i % 50 = 0 THEN 'refund' ELSE 'sale' END, "
                    "CASE WHEN i % 3 = 0 THEN 'Customer ' || (i % 400) END, "
                    "printf('50000000-0000-4000-8000-%012d', (i * 315) / 86400), 0 FROM n",
                    {store});
        // Joins every bill with j = 0, 1, 2, giving 300,000 lines. The row id and j together keep
        // the line ids unique. Offsets of 0, 7 and 14 modulo 20 give a bill three different
        // products, and three different categories: row id 1 takes products 1, 8 and 15, in
        // categories 1, 3 and 0. Tax and total are split in three, so the lines add up to the
        // bill.
        backend.sql("WITH RECURSIVE k(j) AS (SELECT 0 UNION ALL SELECT j + 1 FROM k WHERE j < 2) "
                    "INSERT INTO bill_line_items (id, bill_id, store_id, product_id, product_name, quantity, tax, total) "
                    "SELECT printf('11000000-0000-4000-%04d-%012d', 8000 + j, b.rowid), b.id, b.store_id, "
                    "printf('a0000000-0000-4000-8000-%012d', (b.rowid + j * 7) % 20), 'Product', '1', "
                    "b.total_tax / 3, b.grand_total / 3 FROM bills b, k WHERE b.store_id = ?",
                    {store});
        // Reads the bills back, so it must follow their insert. Each bill is paid in full by one
        // payment, and the row id modulo 3 shares the payments about evenly among the three
        // methods.
        backend.sql("INSERT INTO payments (id, bill_id, store_id, method, amount) "
                    "SELECT printf('22000000-0000-4000-8000-%012d', rowid), id, store_id, "
                    "CASE rowid % 3 WHEN 0 THEN 'Cash' WHEN 1 THEN 'Card' ELSE 'UPI' END, grand_total "
                    "FROM bills WHERE store_id = ?",
                    {store});

        // The application's side: its client signed in as the member, its secure store.
        installSecureStore(
            std::make_shared<EncryptedFileStore>(storeFolder.path(), EncryptedFileStore::KeyLocation::FileOnly));
        auto &client = BackendClient::initialize(backend.url().toString(), backend.anonKey());
        // The secure store above has to be installed first, because the store id on the next line
        // is saved through it.
        orvek::test::awaitTask(client.auth().setSession(QString::fromStdString(shop.refreshToken)));
        orvek::test::awaitTask(SecureStorage::saveStoreId(QString::fromStdString(store)));
    }

    // A destructor's body runs before its members are destroyed, so the secure store is
    // uninstalled while its folder still exists.
    ~ShopYear() { installSecureStore(nullptr); }

    // Calls the report procedure directly, without the application's services. The default dates
    // cover the whole seeded year. Any status but 200 becomes a null value, which groupingKey
    // catches with its array check.
    json run(const std::string &key, const char *from = "2025-03-01", const char *to = "2026-02-28")
    {
        const auto answer = http->post("/rest/v1/rpc/report_aggregate_generic",
                                       {{"p_store_id", shop.storeId}, {"p_template_key", key}, {"p_date_from", from},
                                        {"p_date_to", to}, {"p_filter", json::object()}});
        return answer.status == 200 ? answer.json() : json();
    }

    // The whole year's log, read once.
    const ReportRows &log()
    {
        // Fetched and parsed on the first call only. The reference returned stays good as long as
        // this ShopYear does.
        if (!logRows)
            logRows = ReportService::parseResponseByType("sales_log", run("sales_log")).rows;
        return *logRows;
    }
    std::optional<ReportRows> logRows;
};

// Gives access to the holder without filling it, so main can reset it even when no benchmark built
// a shop; shopYear is the one that builds.
std::unique_ptr<ShopYear> &year()
{
    static std::unique_ptr<ShopYear> shop;
    return shop;
}

// Built on first use and kept for every later benchmark. Callers ask for it before their timed
// loops so the seeding stays out of the figures.
ShopYear &shopYear()
{
    if (!year())
        year() = std::make_unique<ShopYear>();
    return *year();
}

// The first call in the process also fetches and parses the log; later ones start from the rows
// kept by log().
ReportTable logTable()
{
    return ReportTable("sales_log", shopYear().log(), std::make_shared<const StoreDateFormatter>());
}

// Times the HTTP round trip together with decoding the JSON. An empty array counts as a failure,
// since a report that found nothing would look fast.
void groupingKey(benchmark::State &state, const char *key)
{
    auto &year = shopYear();
    for (auto _ : state) {
        const json rows = year.run(key);
        if (!rows.is_array() || rows.empty())
            state.SkipWithError("no rows");
    }
}
BENCHMARK_CAPTURE(groupingKey, daily, "daily_sales_summary")->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(groupingKey, hourly, "hourly_sales")->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(groupingKey, category, "sales_by_category")->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(groupingKey, product, "sales_by_product")->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(groupingKey, payment, "sales_by_payment")->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(groupingKey, closedCash, "closed_cash")->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(groupingKey, salesLog, "sales_log")->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

QImage pageImage()
{
    QImage image(QSize(700, 990), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// Scales sheet units to the image's pixels, so the page is drawn at the size of the image whatever
// the sheet's own dimensions. The image is reused between calls, each drawing over the last.
void paint(QImage &image, const ReportPreview &preview, int page)
{
    QPainter painter(&image);
    painter.scale(image.width() / ReportPageItem::kSheetWidth, image.height() / ReportPageItem::kSheetHeight);
    ReportPageItem::paintPage(painter, preview, page);
}

// From the procedure's answer (decoded) to the first page drawn.
void firstPreviewPage(benchmark::State &state)
{
    // Fetched once outside the loop, which leaves parsing, laying out and drawing to be timed.
    const json answer = shopYear().run("sales_log");
    QImage image = pageImage();
    for (auto _ : state) {
        // A new preview each time, so no page made in an earlier iteration can be reused.
        ReportPreview preview;
        preview.setWindowSize(1366, 768);
        preview.show(ReportTable("sales_log", ReportService::parseResponseByType("sales_log", answer).rows,
                                 std::make_shared<const StoreDateFormatter>()),
                     {"Sales Log", "Bench Tea House", "1 Mar 2025 to 28 Feb 2026", "Generated: now"});
        paint(image, preview, 0);
    }
}
BENCHMARK(firstPreviewPage)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// A page scrolled into view: its cells made and the sheet drawn.
void scrolledPreviewPage(benchmark::State &state)
{
    ReportPreview preview;
    preview.setWindowSize(1366, 768);
    preview.show(logTable(), {"Sales Log", "Bench Tea House", "", ""});
    QImage image = pageImage();
    int page = 0;
    for (auto _ : state) {
        // 37 is prime, so the walk visits every page before repeating, unless the page count is a
        // multiple of 37. With 100 pages it goes 37, 74, 11 and so on. A shorter stride would come
        // closer to pages just drawn.
        page = (page + 37) % preview.pageCount(); // never a cached page
        paint(image, preview, page);
    }
}
BENCHMARK(scrolledPreviewPage)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

void csvOfTheLog(benchmark::State &state)
{
    for (auto _ : state) {
        // A new writer each time, since one that has finished has nothing left to write. Making
        // its table is part of the time.
        ReportCsvWriter writer(logTable());
        // writeSome returns true once the text is complete, so all the work happens in the
        // condition and the body is empty.
        while (!writer.writeSome(5000)) {
        }
        benchmark::DoNotOptimize(writer.text().size());
    }
}
BENCHMARK(csvOfTheLog)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

void pdfOfTheLog(benchmark::State &state)
{
    // Declared outside the loop, so the counter reports the worst slice of the whole run.
    double longest = 0;
    int pages = 0;
    for (auto _ : state) {
        ReportPdfWriter writer(logTable(), {"Sales Log", "Bench Tea House", "1 Mar 2025 to 28 Feb 2026", "Generated"});
        QElapsedTimer slice;
        // step does one slice and returns true after the last. Each is timed alone because a
        // slice's length is how long the calling thread is held, which the total would not show.
        // The page count and bytes are read only when the writer is done.
        for (bool done = false; !done;) {
            slice.start();
            done = writer.step();
            longest = std::max(longest, double(slice.nsecsElapsed()) / 1e6);
        }
        pages = writer.pageCount();
        benchmark::DoNotOptimize(writer.bytes().size());
    }
    state.counters["longest_slice_ms"] = longest;
    state.counters["pages"] = pages;
}
// A single iteration, as writing the whole log is long enough to measure by itself.
BENCHMARK(pdfOfTheLog)->Iterations(1)->Unit(benchmark::kSecond);

// A page of the log (the first, or the last of the year) and the range's totals,
// as the runner asks for them.
void logPageAndTotals(benchmark::State &state, std::int64_t offset)
{
    auto &year = shopYear();
    // The fields both requests share. The totals are asked for with these alone; the log request
    // adds its template key and an empty filter to a copy.
    const json range{{"p_store_id", year.shop.storeId}, {"p_date_from", "2025-03-01"}, {"p_date_to", "2026-02-28"}};
    json log = range;
    log["p_template_key"] = "sales_log";
    log["p_filter"] = json::object();
    const QString page = QStringLiteral("/rest/v1/rpc/report_aggregate_generic?limit=500&offset=%1").arg(offset);
    for (auto _ : state) {
        // Asks for the exact number of matching rows along with the page; it comes back after the
        // slash in Content-Range.
        const auto rows = year.http->post(page, log, {{"Prefer", "count=exact"}});
        const auto totals = year.http->post("/rest/v1/rpc/report_sales_log_totals", range);
        // Proves that the right page and the whole range were answered: offset 0 must give
        // 0-499/100000, and offset 99500 must give 99500-99999/100000. The totals must count the
        // same 100,000 bills, so changing the seed means changing both figures.
        if (rows.header("Content-Range") != QByteArray::number(offset) + "-" + QByteArray::number(offset + 499) + "/100000"
            || totals.json().value("bills", 0) != 100000)
            state.SkipWithError("not the page asked for");
    }
}
BENCHMARK_CAPTURE(logPageAndTotals, first, 0)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(logPageAndTotals, last, 99500)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// The runner as a member meets it: the year's log run and its first sheet drawn.
std::unique_ptr<ExecuteReportController> logRunner(orvek::test::RecordingShareService &share, const QString &folder)
{
    ExecuteReportController::Options options;
    options.share = &share;
    options.folder = folder;
    // A fixed clock, the morning after the last seeded day, keeps the run independent of today's
    // date and the end day in the past.
    options.clock = [] { return QDateTime(QDate(2026, 3, 1), QTime(9, 0)); };
    auto runner =
        std::make_unique<ExecuteReportController>(ReportService(BackendClient::instance()), std::move(options));
    ReportTemplateModel log;
    log.key = QStringLiteral("sales_log");
    log.name = QStringLiteral("Sales Log");
    runner->setTemplate(log);
    runner->setStartDay(QDate(2025, 3, 1));
    runner->setEndDay(QDate(2026, 2, 28));
    runner->preview()->setWindowSize(1366, 768);
    return runner;
}

void logFirstPageShown(benchmark::State &state)
{
    // Called for its effect alone: it seeds the shop and signs the client in before logRunner
    // needs them.
    shopYear();
    orvek::test::RecordingShareService share;
    QTemporaryDir folder;
    QImage image = pageImage();
    for (auto _ : state) {
        // A new runner each time, so nothing from an earlier run can shorten this one; making it
        // is part of the time.
        auto runner = logRunner(share, folder.path());
        orvek::test::awaitTask(runner->executeReport(QStringLiteral("sales_log")));
        paint(image, *runner->preview(), 0);
        // The first sheet can be drawn without every row at hand, so the count is checked to show
        // that the run covered all 100,000 bills.
        if (runner->recordCount() != 100000)
            state.SkipWithError("not the whole log");
    }
}
BENCHMARK(logFirstPageShown)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// From the Export tap to the file's bytes, after a run: every row of the year.
void logCsvExported(benchmark::State &state)
{
    shopYear();
    orvek::test::RecordingShareService share;
    QTemporaryDir folder;
    auto runner = logRunner(share, folder.path());
    // The report is run once before the timing, as a member would have done before exporting; only
    // generateCsv is measured.
    orvek::test::awaitTask(runner->executeReport(QStringLiteral("sales_log")));
    for (auto _ : state) {
        const std::optional<QByteArray> csv = orvek::test::awaitTask(runner->generateCsv());
        // One line break for each of the 100,000 bills and two more for the lines around them. A
        // missing optional means the export failed.
        if (!csv || csv->count('\n') != 100002)
            state.SkipWithError("not every row");
    }
}
BENCHMARK(logCsvExported)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// A year of daily points: built from the rows, put into a line chart, drawn.
void yearCharted(benchmark::State &state)
{
    ReportTemplateModel daily;
    daily.key = QStringLiteral("daily_sales_summary");
    ExecuteChartsController controller(ChartServices(BackendClient::instance()),
                                       {[] { return QDateTime(QDate(2026, 3, 1), QTime(9, 0)); }});
    controller.getArguments(QVariant::fromValue(daily));
    controller.pickFrom("2025-03-01");
    // The points are fetched once, so the loop measures building and drawing without the network.
    orvek::test::awaitTask(controller.fetchAllReports(QStringLiteral("daily_sales_summary")));
    auto rows = controller.rows();
    QGraphicsScene scene;
    auto *chart = new QChart;
    // The scene takes ownership of the chart, and the chart takes ownership of the series and axes
    // added below, so none of them is deleted here.
    scene.addItem(chart);
    chart->resize(1200, 500);
    auto *series = new QLineSeries;
    auto *days = new QBarCategoryAxis;
    auto *values = new QValueAxis;
    chart->addSeries(series);
    chart->addAxis(days, Qt::AlignBottom);
    chart->addAxis(values, Qt::AlignLeft);
    // attachAxis works only when the series and the axis already belong to the same chart, so
    // these calls must follow addSeries and addAxis.
    series->attachAxis(days);
    series->attachAxis(values);
    QImage image(QSize(1200, 500), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Building the points from the rows is timed on its own account; the result is dropped and
        // only kept from being optimised away.
        benchmark::DoNotOptimize(chartPointsOf(rows).size());
        controller.fillSeries(series, days, values, Qt::darkCyan, Qt::black);
        // Opened inside the loop so that it is destroyed before the next iteration paints on the
        // same image; an image takes one active painter at a time.
        QPainter painter(&image);
        scene.render(&painter);
    }
    state.counters["points"] = controller.pointCount();
}
BENCHMARK(yearCharted)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The GUI runner is needed because these benchmarks draw text and charts. The callback empties
    // the holder, which does nothing if no benchmark built the shop.
    return orvek::bench::runGuiBenchmarks(argc, argv, [] { year().reset(); });
}
