// The report service against a real local backend: the templates, one report's
// rows over a range, and the answers that tell a failed run from an empty one.
#include "support/report_bills_fixture.h"

#include "reports/services/chart_services.h"
#include "reports/services/report_service.h"

using namespace orvek;
using namespace orvek::test;

namespace {

class ReportServiceTest : public ReportFixture
{
protected:
    // Runs one report to its end and returns the answer. A bound of std::nullopt leaves that side
    // of the range open.
    ReportFetch run(std::optional<QString> from, std::optional<QString> to, const QString &key)
    {
        // The service is a temporary, but it lives until the end of the full expression, and
        // awaitTask returns only when the task is done. Keeping the task for later would leave it
        // working on a destroyed service.
        return awaitTask(ReportService(*client).getReportsFromView(std::move(from), std::move(to), key));
    }
};

TEST_F(ReportServiceTest, ReadsTheSeededTemplatesByName)
{
    const auto templates = awaitTask(ChartServices(*client).getReportTemplates());
    ASSERT_TRUE(templates);
    QStringList names;
    for (const auto &model : *templates)
        names << model.name.value_or(QString());
    // The order is part of the check. It goes by character code, which is why "Sales Log" stands
    // before "Sales by Category": a capital L sorts before a small b.
    EXPECT_EQ(names, (QStringList{"Closed Cash", "Daily Sales Summary", "Hourly Sales", "Sales Log",
                                  "Sales by Category", "Sales by Payment Method", "Sales by Product"}));
    EXPECT_TRUE(templates->at(0).defaultConfig);
    EXPECT_TRUE(reports.empty());
}

TEST_F(ReportServiceTest, RunsTheKeyOverTheRange)
{
    addTwoDays();
    struct Case
    {
        const char *name;
        std::optional<QString> from;
        std::optional<QString> to;
        qsizetype rows;
    };
    // Both bounds are inclusive, so the same day given twice yields that day's row. The fixture's
    // bills lie on 4 and 5 March, one summary row for each day.
    const Case cases[] = {
        {"both days", QStringLiteral("2026-03-04"), QStringLiteral("2026-03-05"), 2},
        {"the second day", QStringLiteral("2026-03-05"), QStringLiteral("2026-03-05"), 1},
        {"no start sends null: every day up to the end", std::nullopt, QStringLiteral("2026-03-04"), 1},
        {"no bounds at all", std::nullopt, std::nullopt, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ReportFetch fetch = run(c.from, c.to, QStringLiteral("daily_sales_summary"));
        EXPECT_FALSE(fetch.failed);
        // An assertion rather than an expectation: a fetch of another type could have the same row
        // count and would pass the next line for the wrong reason.
        ASSERT_TRUE(std::holds_alternative<QList<DailySales>>(fetch.rows));
        EXPECT_EQ(rowCountOf(fetch.rows), c.rows);
    }
    const auto day = std::get<QList<DailySales>>(run("2026-03-05", "2026-03-05", "daily_sales_summary").rows).at(0);
    // The total of 50.50 stands 5.00 above the sales of 45.50, so a mix-up of the two columns
    // would show here.
    EXPECT_EQ(day.total, Money::fromCents(5050));
    EXPECT_EQ(day.sales, Money::fromCents(4550));
    EXPECT_TRUE(reports.empty());
}

// A key without a row type is not a failure: the rows hold std::monostate, the flag stays false
// and nothing is reported. A caller that looks at the flag alone would take this for a usable
// table.
TEST_F(ReportServiceTest, AnUnknownKeyIsAskedAndAnswersNothingInParticular)
{
    addTwoDays();
    const ReportFetch fetch = run("2026-03-04", "2026-03-05", "weekly_magic");
    EXPECT_FALSE(fetch.failed);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(fetch.rows));
    EXPECT_TRUE(reports.empty());
}

TEST_F(ReportServiceTest, AFailedRunIsNotAnEmptyOne)
{
    addTwoDays();
    // A valid range without bills: no rows, no failure and, as the list at the end shows, no
    // record.
    const ReportFetch empty = run("2026-03-10", "2026-03-11", "hourly_sales");
    EXPECT_FALSE(empty.failed);
    EXPECT_EQ(rowCountOf(empty.rows), 0);

    // The backend refuses a start after the end.
    const ReportFetch refused = run("2026-03-11", "2026-03-10", "hourly_sales");
    EXPECT_TRUE(refused.failed);
    // The refused run also has zero rows of the right type, so the failed flag is all that tells
    // it from the empty run above.
    EXPECT_TRUE(std::holds_alternative<QList<HourlySales>>(refused.rows));

    // Port 1 on the local machine stands for a backend that does not answer, so the request fails
    // on the connection and not on a reply.
    BackendClient unreachable(QStringLiteral("http://127.0.0.1:1"), backend.anonKey());
    const ReportFetch offline =
        awaitTask(ReportService(unreachable).getReportsFromView("2026-03-04", "2026-03-05", "hourly_sales"));
    EXPECT_TRUE(offline.failed);
    EXPECT_FALSE(awaitTask(ReportService(unreachable).getReportTemplates()).has_value());
    // Three failures give three records in the order of the calls: the refused range, the
    // unreachable run and the unreachable template list.
    EXPECT_EQ(reportedContexts(), (std::vector<std::string>{"getReportsFromView baseSource: hourly_sales",
                                                            "getReportsFromView baseSource: hourly_sales",
                                                            "getReportTemplates"}));
}

// The session is expired before the run, yet the caller gets both log rows and no record is left
// behind: the renewal stays hidden from the screens.
TEST_F(ReportServiceTest, ARefusedSessionIsRenewedAndTheRunRepeatedOnce)
{
    addTwoDays();
    expireSession(true);
    const ReportFetch fetch = run("2026-03-04", "2026-03-05", "sales_log");
    EXPECT_FALSE(fetch.failed);
    EXPECT_EQ(rowCountOf(fetch.rows), 2);
    EXPECT_TRUE(reports.empty());
}

} // namespace
