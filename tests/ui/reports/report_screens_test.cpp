// The report and chart screens in the application's shell over a real local
// backend: what each shows after a run, a failed run, and for every chart kind.
// With ORVEK_SCREENSHOT_DIR set, each state is also saved there, light and dark
// (run under Xvfb with QT_QPA_PLATFORM=xcb to see the real rendering).
#include "ui/home/home_backend_fixture.h"
#include "support/member_session.h"

#include "core/registry.h"
#include "core/router.h"
#include "core/utils/themes/theme.h"
#include "reports/screens/charts/controllers/charts_controller.h"
#include "reports/screens/execute_charts/controllers/execute_charts_controller.h"
#include "reports/screens/execute_report/controllers/execute_report_controller.h"
#include "reports/screens/reports/controllers/reports_controller.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>

using namespace orvek;
using namespace orvek::test;

namespace {

// Drives the report, chart and template list screens through the fixture's engine, backend and
// router, and checks both what the controllers report and which named items are visible. A test
// first writes rows into the backend, then navigates, sets dates or taps on the controller found
// in the registry, and waits for the load to end before it looks at the view. Theme, router and
// registry are process-wide singletons, so the state one step leaves behind is what the next one
// starts from. The screenshots are a by-product and decide no result.
class ReportScreensTest : public HomeBackendFixture
{
protected:
    void TearDown() override
    {
        // The theme is a singleton that outlives the fixture, so a test that ended in dark mode
        // would otherwise hand it on to whichever test runs next.
        AppTheme::instance().setMode(AppTheme::FollowPlatform);
        HomeBackendFixture::TearDown();
    }

    // A week of a tea shop: three bills a day, lines in two categories, three
    // payment methods, a refund, and two closed cash sequences.
    void seedWeek()
    {
        const std::string &store = shop.storeId;
        backend->sql("INSERT INTO product_categories (id, name, store_id) VALUES "
                     "('c0000000-0000-4000-8000-000000000001', 'Drinks', ?), "
                     "('c0000000-0000-4000-8000-000000000002', 'Bakery', ?)",
                     {store, store});
        // The third column is the last digit of the category's id: "1" is completed to the id of
        // Drinks, "2" to that of Bakery. One name is in Arabic, so the screens also have
        // right-to-left text to draw.
        const char *products[][3] = {{"a0000000-0000-4000-8000-000000000001", "Masala Tea", "1"},
                                     {"a0000000-0000-4000-8000-000000000002", "Filter Coffee", "1"},
                                     {"a0000000-0000-4000-8000-000000000003", "Banana Cake", "2"},
                                     {"a0000000-0000-4000-8000-000000000004", "كعك بالتمر", "2"}};
        for (const auto &product : products)
            backend->sql("INSERT INTO products (id, store_id, name, category_id) VALUES (?, ?, ?, ?)",
                         {product[0], store, product[1],
                          std::string("c0000000-0000-4000-8000-00000000000") + product[2]});
        // Sequence n opens on day 2n and closes on day 2n + 1: the first runs from 2 to 3 March,
        // the second from 4 to 5 March.
        for (int sequence = 1; sequence <= 2; ++sequence)
            backend->sql("INSERT INTO cash_sequences (id, store_id, sequence_no, opened_at, closed_at) VALUES (?, ?, ?, ?, ?)",
                         {"50000000-0000-4000-8000-00000000000" + std::to_string(sequence), store, sequence,
                          "2026-03-0" + std::to_string(sequence * 2) + "T03:00:00.000+00:00",
                          "2026-03-0" + std::to_string(sequence * 2 + 1) + "T16:00:00.000+00:00"});
        const char *methods[] = {"Cash", "Card", "UPI"};
        int number = 0;
        for (int day = 1; day <= 7; ++day) {
            for (int slot = 0; slot < 3; ++slot) {
                ++number;
                // The number runs from 1 to 21, so the suffix runs from 11 to 31. Starting at 10
                // keeps it at two digits, which fills the last group of the id to its twelve
                // characters.
                const std::string id = "b0000000-0000-4000-8000-0000000000" + std::to_string(10 + number);
                // Totals step through five values from 40 to 110, so that neighbouring bills
                // differ: day 1, slot 0 gives 3 % 5 = 3, hence 92.5.
                const double total = 40.0 + 17.5 * ((day * 3 + slot) % 5);
                // Exactly one bill is a refund: number 12, with a total of 110.
                const bool refund = day == 4 && slot == 2;
                // The slots fall at 04:15, 06:15 and 08:15 UTC; the hour is written after a
                // literal 0, so it has to stay a single digit. Slot 0 has no customer name. Day 1
                // belongs to the first cash sequence, days 2 and 3 to the second, and the later
                // days to none.
                backend->sql("INSERT INTO bills (id, store_id, grand_total, total_tax, created_at, metadata, "
                             "transaction_type, customer_name, sequence_id, is_deleted) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0)",
                             {id, store, total, total * 0.05,
                              "2026-03-0" + std::to_string(day) + "T0" + std::to_string(4 + slot * 2) + ":15:00.000+00:00",
                              Json{{"invoice_no_seq", number}}.dump(), refund ? "refund" : "sale",
                              slot == 1 ? Json("Asha Rao") : (slot == 2 ? Json("محمد") : Json()),
                              day <= 3 ? Json("50000000-0000-4000-8000-00000000000" + std::to_string(day <= 1 ? 1 : 2))
                                       : Json()});
                // Product and payment method rotate with different periods, 4 and 3, so they do
                // not stay paired. Day 1, slot 0 takes index 1 of both lists: Filter Coffee, paid
                // by Card.
                const auto &product = products[(day + slot) % 4];
                backend->sql("INSERT INTO bill_line_items (id, bill_id, store_id, product_id, product_name, quantity, "
                             "tax, total) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                             {"11000000-0000-4000-8000-0000000000" + std::to_string(10 + number), id, store, product[0],
                              product[1], std::to_string(1 + slot), total * 0.05, total});
                backend->sql("INSERT INTO payments (id, bill_id, store_id, method, amount) VALUES (?, ?, ?, ?, ?)",
                             {"22000000-0000-4000-8000-0000000000" + std::to_string(10 + number), id, store,
                              methods[(day + slot) % 3], total});
            }
        }
    }

    // Opens a screen as a tap on a template would, with the template passed as the route's
    // argument. Going back to the menu first drops the previous screen, so the depth is 1 before
    // the push and 2 after it, whatever was open. A failed assertion here leaves only this helper,
    // not the calling test.
    void open(const QString &route, const QString &key, const QString &name)
    {
        ReportTemplateModel model;
        model.key = key;
        model.name = name;
        Router::instance().offAll(QStringLiteral("/menu"));
        settle();
        Router::instance().push(route, QVariant::fromValue(model));
        ASSERT_TRUE(waitUntil([] { return Router::instance().depth() == 2; }));
        settle();
    }

    // Gives false both for an item that is not in the view and for one that is hidden. Qt Quick's
    // "visible" also takes the parents into account, so an item inside a hidden pane counts as not
    // shown.
    bool shown(const char *objectName) const
    {
        const QObject *item = findInView(objectName);
        return item && item->property("visible").toBool();
    }

    // Does nothing unless the folder is set. The theme becomes part of the file name, as in
    // "execute-report-dark.png", so the two rounds of a test do not overwrite each other. The
    // folder must exist already, since saving does not create it.
    void snap(const QString &name)
    {
        const QString folder = qEnvironmentVariable("ORVEK_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return;
        settle();
        auto *window = qobject_cast<QQuickWindow *>(engine->rootObjects().first());
        const QString theme = AppTheme::instance().dark() ? QStringLiteral("dark") : QStringLiteral("light");
        window->grabWindow().save(QDir(folder).filePath(name + u'-' + theme + QStringLiteral(".png")));
    }

    static const QList<AppTheme::Mode> &themes()
    {
        static const QList<AppTheme::Mode> modes = {AppTheme::Light, AppTheme::Dark};
        return modes;
    }
};

TEST_F(ReportScreensTest, TheRunnerShowsPagesOfRowsOrSaysTheRunFailed)
{
    // Called once, outside the theme loop: the rows have fixed ids and the count checked below is
    // that of a single seeding.
    seedWeek();
    for (const auto mode : themes()) {
        SCOPED_TRACE(int(mode));
        AppTheme::instance().setMode(mode);
        open("/execute-report", "sales_log", "Sales Log");
        auto *runner = ControllerRegistry::instance().find<ExecuteReportController>();
        ASSERT_NE(runner, nullptr);
        EXPECT_FALSE(shown("outputRow"));
        EXPECT_FALSE(shown("previewPane"));

        runner->setStartDay(QDate(2026, 3, 1));
        runner->setEndDay(QDate(2026, 3, 7));
        runner->execute();
        // A run is asynchronous. Waiting for hasRun() as well keeps the wait from ending on a
        // runner that is idle because nothing has started.
        ASSERT_TRUE(waitUntil([runner] { return runner->hasRun() && !runner->isLoading(); }));
        settle();
        EXPECT_TRUE(shown("outputRow"));
        EXPECT_TRUE(shown("previewPane"));
        EXPECT_FALSE(shown("failureText"));
        // Seven days of three bills each; the refund counts as a record like the sales.
        EXPECT_EQ(runner->recordCount(), 21);
        const QObject *pages = findInView("previewPages");
        ASSERT_NE(pages, nullptr);
        EXPECT_EQ(pages->property("count").toInt(), runner->preview()->pageCount());
        EXPECT_GE(runner->preview()->pageCount(), 1);
        snap("execute-report");
        runner->setZoom(1.6);
        snap("execute-report-zoomed");
        // Zoom and window size are put back after each picture, because the steps that follow, and
        // the second theme's round, use the same window.
        runner->setZoom(1.0);
        if (auto *window = qobject_cast<QQuickWindow *>(engine->rootObjects().first())) {
            // A phone's window: the rows are drawn large enough to read there too.
            const QSize usual = window->size();
            window->resize(420, 860);
            snap("execute-report-narrow");
            runner->setZoom(2.0);
            snap("execute-report-narrow-zoomed");
            runner->setZoom(1.0);
            window->resize(usual);
            settle();
        }

        // The start picker offers no day after the end day.
        QObject *picker = findInView("startPicker");
        ASSERT_NE(picker, nullptr);
        // The parameter of a QML function without a type is a QVariant, so the argument has to be
        // passed as one for the call to find the function.
        QMetaObject::invokeMethod(picker, "openWith", Q_ARG(QVariant, runner->startPickerBounds()));
        settle();
        EXPECT_EQ(picker->property("last").toString(), "2026-03-07");
        snap("execute-report-picker");
        QMetaObject::invokeMethod(picker, "close");
        settle();

        runner->setStartDay(QDate(2026, 3, 9)); // after the end: the backend refuses
        runner->execute();
        // The earlier run succeeded, so runFailed() can only become true through this one. The
        // failure text then has to replace the preview that was on screen.
        ASSERT_TRUE(waitUntil([runner] { return runner->runFailed() && !runner->isLoading(); }));
        settle();
        EXPECT_TRUE(shown("failureText"));
        EXPECT_FALSE(shown("previewPane"));
        EXPECT_FALSE(shown("outputRow"));
        snap("execute-report-failed");
    }
    EXPECT_TRUE(screenWarnings().isEmpty()) << screenWarnings().join('\n').toStdString();
}

// A long log on screen: the run reads its first page, and the sheets a member
// scrolls to read theirs as they come into view.
TEST_F(ReportScreensTest, TheLogReadsItsPagesAsTheSheetsScrollIntoView)
{
    // Makes 1500 bills in one statement, one a minute from 10:00 UTC on 2 March to 10:59 on 3
    // March, well inside the week asked for below.
    backend->sql("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 1499) "
                 "INSERT INTO bills (id, store_id, grand_total, total_tax, created_at, metadata, transaction_type, "
                 "is_deleted) SELECT printf('b2000000-0000-4000-8000-%012d', i), ?, 10 + (i % 13), 1, "
                 "strftime('%Y-%m-%dT%H:%M:%S.000+00:00', 1772445600 + i * 60, 'unixepoch'), "
                 "json_object('invoice_no_seq', i + 1), 'sale', 0 FROM n",
                 {shop.storeId});
    open("/execute-report", "sales_log", "Sales Log");
    auto *runner = ControllerRegistry::instance().find<ExecuteReportController>();
    ASSERT_NE(runner, nullptr);
    runner->setStartDay(QDate(2026, 3, 1));
    runner->setEndDay(QDate(2026, 3, 7));
    runner->execute();
    ASSERT_TRUE(waitUntil([runner] { return runner->hasRun() && !runner->isLoading(); }));
    settle();
    ReportPages *pages = runner->logPages();
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(runner->recordCount(), 1500);
    // A row whose page has not been read has no cells: the first row is there, the last is not,
    // although recordCount() already knows all 1500.
    EXPECT_TRUE(pages->previewCells(0).has_value());
    EXPECT_FALSE(pages->previewCells(1499).has_value());
    const int read = pages->pagesRead();
    EXPECT_LT(read, 3) << "only the first sheets' pages are read";

    QObject *list = findInView("previewPages");
    ASSERT_NE(list, nullptr);
    // Jumping to the end brings the last sheets into view, and that alone must cause the read; the
    // test does not ask the controller for it.
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    ASSERT_TRUE(waitUntil([pages] { return pages->previewCells(1499).has_value(); }));
    EXPECT_GT(pages->pagesRead(), read);
    snap("execute-report-log-end");
    EXPECT_TRUE(screenWarnings().isEmpty()) << screenWarnings().join('\n').toStdString();
}

TEST_F(ReportScreensTest, EveryChartKindDrawsItsPoints)
{
    seedWeek();
    const QStringList keys = {"daily_sales_summary", "hourly_sales", "sales_by_category", "sales_by_product",
                              "sales_by_payment",    "closed_cash",  "sales_log"};
    for (const auto mode : themes()) {
        AppTheme::instance().setMode(mode);
        for (const QString &key : keys) {
            SCOPED_TRACE(key.toStdString());
            open("/execute-charts", key, key);
            auto *chart = ControllerRegistry::instance().find<ExecuteChartsController>();
            ASSERT_NE(chart, nullptr);
            chart->pickFrom("2026-03-01");
            chart->pickTo("2026-03-07");
            // Picking the two dates is enough to load the chart; there is no separate run as in
            // the report screen. The point count is part of the wait because an empty chart is
            // also one that is not loading.
            ASSERT_TRUE(waitUntil([chart] { return !chart->isLoading() && chart->pointCount() > 0; }));
            settle();
            EXPECT_TRUE(shown("chartCard"));
            EXPECT_FALSE(shown("noChartText"));
            EXPECT_FALSE(shown("failureText"));
            snap("chart-" + key);
        }
    }
    // A key outside the list above: the screen has to say that there is no chart for it, without a
    // card and without a QML warning.
    open("/execute-charts", "weekly_magic", "Weekly Magic");
    auto *chart = ControllerRegistry::instance().find<ExecuteChartsController>();
    ASSERT_TRUE(waitUntil([chart] { return !chart->isLoading(); }));
    settle();
    EXPECT_TRUE(shown("noChartText"));
    EXPECT_FALSE(shown("chartCard"));
    EXPECT_TRUE(screenWarnings().isEmpty()) << screenWarnings().join('\n').toStdString();
}

TEST_F(ReportScreensTest, TheTemplateListsShowTheSeededTemplates)
{
    openMemberSession(BackendClient::instance(), shop, false); // a member whose role grants nothing
    for (const auto mode : themes()) {
        AppTheme::instance().setMode(mode);
        for (const char *route : {"/reports", "/charts"}) {
            SCOPED_TRACE(route);
            Router::instance().offAll(QStringLiteral("/menu"));
            settle();
            Router::instance().push(QString::fromLatin1(route));
            settle();
            auto &registry = ControllerRegistry::instance();
            // The two branches have different pointer types, so one is cast to the shared base to
            // give the expression a common type. The std::string makes the comparison one of text,
            // not of pointers.
            TemplateListController *list = route == std::string("/reports")
                                               ? static_cast<TemplateListController *>(registry.find<ReportsController>())
                                               : registry.find<ChartsController>();
            ASSERT_NE(list, nullptr);
            ASSERT_TRUE(waitUntil([list] { return !list->isLoading() && list->templates()->count() == 7; }));
            settle();
            EXPECT_FALSE(shown("emptyText"));
            // The member holds no "reports.export" or "charts.export": a tap opens nothing.
            EXPECT_FALSE(list->canOpen());
            // Index 0 is a valid row, as the list holds seven templates by now, so it is the
            // missing right that keeps the path unchanged.
            list->open(0);
            settle();
            EXPECT_EQ(Router::instance().currentPath(), QString::fromLatin1(route));
            // Drops the leading slash: with it QDir::filePath would take the name as an absolute
            // path and ignore the screenshot folder.
            snap(QString::fromLatin1(route).mid(1));
        }
    }
    EXPECT_TRUE(screenWarnings().isEmpty()) << screenWarnings().join('\n').toStdString();
}

} // namespace
