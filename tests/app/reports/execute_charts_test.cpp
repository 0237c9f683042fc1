// The chart screen's controller: preset ranges against fixed clocks, picking a
// range by hand, the points of each report, the tooltips, and loads against a
// real local backend.
#include "support/report_bills_fixture.h"

#include "reports/screens/execute_charts/controllers/execute_charts_controller.h"
#include "reports/screens/execute_charts/models/chart_presets.h"
#include "support/scoped_time_zone.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

using namespace orvek;
using namespace orvek::test;

namespace {

// Has no explicit zone, so the time is in the device's local zone; tests that set the device and
// store apart use a zoned time instead.
QDateTime at(int year, int month, int day, int hour = 10)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0));
}

class ExecuteChartsTest : public ReportFixture
{
protected:
    // Builds a controller whose "now" is fixed and starts it as the screen would. The first load
    // may still be running on return, so callers settle it before checking anything.
    std::unique_ptr<ExecuteChartsController> chart(const QVariant &argument, QDateTime now)
    {
        ExecuteChartsController::Options options;
        // The lambda keeps its own copy of now, because the controller goes on using the clock
        // after this function has returned.
        options.clock = [now] { return now; };
        auto controller = std::make_unique<ExecuteChartsController>(ChartServices(*client), std::move(options));
        // The argument has to be in place before onInit, which starts the first load for that
        // template.
        controller->getArguments(argument);
        controller->onInit();
        return controller;
    }

    static QVariant templateArgument(const QString &key)
    {
        ReportTemplateModel model;
        model.key = key;
        model.name = QStringLiteral("Chart of ") + key;
        return QVariant::fromValue(model);
    }

    // Waits for the load that onInit or a chip started.
    static void settle(ExecuteChartsController &controller)
    {
        // Runs the event loop until loading ends, for at most ten seconds. A failed ASSERT here
        // leaves only this helper; the calling test goes on with its next line.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !controller.isLoading(); }, 10000));
    }
};

TEST_F(ExecuteChartsTest, PresetsCountCalendarDaysFromToday)
{
    struct Case
    {
        const char *name;
        QDate today;
        QString preset;
        DayRange range;
    };
    const QDate monday(2026, 3, 2);
    const QDate first(2026, 4, 1); // a Wednesday
    const QDate dst(2026, 3, 30);  // London went to summer time on the 29th
    // Weeks run from Monday to Sunday, and a current week or month ends today rather than on its
    // last day. On Monday 2 March, last_week is therefore 23 February to 1 March, while this_week
    // is 2 March alone.
    const Case cases[] = {
        {"Monday: today", monday, "today", {monday, monday}},
        {"Monday: yesterday", monday, "yesterday", {QDate(2026, 3, 1), QDate(2026, 3, 1)}},
        {"Monday: this week is today", monday, "this_week", {monday, monday}},
        {"Monday: last week", monday, "last_week", {QDate(2026, 2, 23), QDate(2026, 3, 1)}},
        {"Monday: this month", monday, "this_month", {QDate(2026, 3, 1), monday}},
        {"Monday: last month", monday, "last_month", {QDate(2026, 2, 1), QDate(2026, 2, 28)}},
        {"first of the month: this month is today", first, "this_month", {first, first}},
        {"first of the month: last month", first, "last_month", {QDate(2026, 3, 1), QDate(2026, 3, 31)}},
        {"first of the month: this week", first, "this_week", {QDate(2026, 3, 30), first}},
        {"after the clocks changed: yesterday", dst, "yesterday", {QDate(2026, 3, 29), QDate(2026, 3, 29)}},
        {"after the clocks changed: last week", dst, "last_week", {QDate(2026, 3, 23), QDate(2026, 3, 29)}},
        {"January: last month is December", QDate(2026, 1, 15), "last_month", {QDate(2025, 12, 1), QDate(2025, 12, 31)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(presetRange(c.preset, c.today), c.range);
    }
    // "custom" stands for days picked by hand, so it has no range of its own to compute.
    EXPECT_FALSE(presetRange("custom", monday));
}

// The chips count the store's days (London's, whose clocks went forward on 29 March),
// on a device set eleven hours behind UTC, a day behind London at most of these times.
TEST_F(ExecuteChartsTest, ChipsSelectThemselvesAndTheDaysSelectTheFirstMatch)
{
    // Set before any controller exists, so that code reading the device's day instead of the
    // store's would give wrong dates below.
    const ScopedTimeZone device("Pacific/Pago_Pago");
    storeClock("Europe/London");
    const auto inLondon = [](int year, int month, int day, int hour = 10) {
        return QDateTime(QDate(year, month, day), QTime(hour, 0), QTimeZone("Europe/London"));
    };
    struct Case
    {
        const char *name;
        QDateTime now;
        const char *chip;
        const char *from;
        const char *to;
        const char *selected;
        const char *detected; // the same days chosen with the date fields
    };
    // Several presets can cover the same days, so a tapped chip keeps its own name while picked
    // dates take the first match. On Wednesday 3 June 2026 both this_week and this_month are 1 to
    // 3 June: the chip stays this_month, the dates give this_week. The clock-change row starts at
    // 00:00 on 30 March in London; going back 24 hours from there would land at 23:00 on the 28th,
    // because the 29th had only 23 hours.
    const Case cases[] = {
        {"Monday: This Week", inLondon(2026, 3, 2), "this_week", "2026-03-02", "2026-03-02", "this_week", "today"},
        {"Monday: Last Week", inLondon(2026, 3, 2), "last_week", "2026-02-23", "2026-03-01", "last_week", "last_week"},
        {"first of the month: This Month", inLondon(2026, 4, 1), "this_month", "2026-04-01", "2026-04-01", "this_month",
         "today"},
        {"week and month began on one Monday", inLondon(2026, 6, 3), "this_month", "2026-06-01", "2026-06-03",
         "this_month", "this_week"},
        {"day after the clocks changed: Yesterday", inLondon(2026, 3, 30, 0), "yesterday", "2026-03-29", "2026-03-29",
         "yesterday", "yesterday"},
        {"Custom keeps the days", inLondon(2026, 3, 5), "custom", "2026-03-05", "2026-03-05", "custom", "today"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto controller = chart(templateArgument("daily_sales_summary"), c.now);
        settle(*controller);
        // Each screen opens on today, so the chip tapped next has to change the selection itself,
        // except where its days are the same.
        EXPECT_EQ(controller->selectedPreset(), "today");
        controller->selectPreset(c.chip);
        settle(*controller);
        EXPECT_EQ(controller->fromText(), c.from);
        EXPECT_EQ(controller->toText(), c.to);
        EXPECT_EQ(controller->selectedPreset(), c.selected);

        // A fresh controller reaches the same days through the date fields, so no earlier chip can
        // influence which preset is detected.
        auto picked = chart(templateArgument("daily_sales_summary"), c.now);
        settle(*picked);
        // The from day comes first: it leaves the range pending, and the to day completes it and
        // starts the load.
        picked->pickFrom(c.from);
        picked->pickTo(c.to);
        settle(*picked);
        EXPECT_EQ(picked->selectedPreset(), c.detected);
    }
}

TEST_F(ExecuteChartsTest, AFromDayAloneFetchesNothingUntilTheToDay)
{
    // The bills fall on 4 and 5 March, so a chart opened on 6 March starts empty.
    addTwoDays();
    auto controller = chart(templateArgument("daily_sales_summary"), at(2026, 3, 6));
    settle(*controller);
    EXPECT_EQ(controller->pointCount(), 0) << "nothing today";

    // Created after the first load has settled, so its count covers only what the picks below
    // cause.
    QSignalSpy fetched(controller.get(), &ExecuteChartsController::pointsChanged);
    controller->pickFrom("2026-03-04");
    EXPECT_TRUE(controller->isRangePending());
    // Half a range matches no preset, not even "custom", so no chip is selected until the to day
    // is picked.
    EXPECT_EQ(controller->selectedPreset(), "");
    EXPECT_EQ(controller->fromText(), "2026-03-04");
    EXPECT_FALSE(controller->isLoading());
    EXPECT_EQ(fetched.count(), 0);

    EXPECT_EQ(controller->toPickerBounds(),
              (QVariantMap{{"first", "2026-03-04"}, {"last", "2026-03-06"}, {"initial", "2026-03-06"}}))
        << "no day after today";
    controller->pickTo("2026-03-05");
    settle(*controller);
    EXPECT_FALSE(controller->isRangePending());
    EXPECT_EQ(controller->selectedPreset(), "custom");
    // Two days were picked but only one load followed, the one for the completed range.
    EXPECT_EQ(fetched.count(), 1);
    ASSERT_EQ(controller->pointCount(), 2);
    // Labels are day/month/two-digit year without leading zeros, and 10000 cents is that day's
    // 100.00.
    EXPECT_EQ(controller->points().at(0), (ChartData{"4/3/26", Money::fromCents(10000), std::nullopt}));
    // The from picker ends at the chosen to day, not at today, so it cannot offer a start after
    // the end.
    EXPECT_EQ(controller->fromPickerBounds(),
              (QVariantMap{{"first", "2021-01-01"}, {"last", "2026-03-05"}, {"initial", "2026-03-04"}}));

    // The same chip again applies its days again and fetches again.
    controller->selectPreset("yesterday");
    settle(*controller);
    controller->selectPreset("yesterday");
    settle(*controller);
    // One load for the picked range and one for each of the two taps; a tap skipped because its
    // days were unchanged would leave this at 2.
    EXPECT_EQ(fetched.count(), 3);
    EXPECT_EQ(controller->pointCount(), 1);
}

TEST_F(ExecuteChartsTest, WithoutATemplateThereIsNoChart)
{
    // An argument that is not a template leaves the title at its default and the key empty, yet
    // the range still starts on today.
    auto controller = chart(QVariant(42), at(2026, 3, 5));
    settle(*controller);
    EXPECT_EQ(controller->chartTitle(), "Charts");
    EXPECT_EQ(controller->templateKey(), "");
    EXPECT_EQ(controller->chartKind(), "");
    EXPECT_EQ(controller->selectedPreset(), "today");
    EXPECT_EQ(controller->fromText(), "2026-03-05");

    // A template with a key the charts don't know is not an error: there is no chart kind, and the
    // load does not count as failed.
    auto unknown = chart(templateArgument("weekly_magic"), at(2026, 3, 5));
    settle(*unknown);
    EXPECT_EQ(unknown->chartKind(), "");
    EXPECT_FALSE(unknown->loadFailed());
}

TEST_F(ExecuteChartsTest, AFailedLoadIsShownAsOne)
{
    auto controller = chart(templateArgument("hourly_sales"), at(2026, 3, 5));
    settle(*controller);
    EXPECT_FALSE(controller->loadFailed());
    controller->pickFrom("2026-03-06");
    controller->pickTo("2026-03-05"); // refused by the backend: a start after the end
    settle(*controller);
    EXPECT_TRUE(controller->loadFailed());
    EXPECT_EQ(controller->failureText(), "The report could not be run. Try again.");
    // A later load that succeeds must clear the failure, or the screen would keep showing the old
    // message over good data.
    controller->selectPreset("today");
    settle(*controller);
    EXPECT_FALSE(controller->loadFailed());
}

TEST(ChartPoints, TheSalesLogSumsEachDay)
{
    const QList<SalesLog> rows = {
        {std::nullopt, Money::fromCents(1000), 1, at(2026, 3, 5, 10), std::nullopt, "sale"},
        {std::nullopt, Money::fromCents(550), 2, at(2026, 3, 5, 18), std::nullopt, "refund"},
        {std::nullopt, Money::fromCents(200), 3, at(2026, 3, 4, 9), std::nullopt, "sale"},
        {std::nullopt, Money::fromCents(9900), 4, std::nullopt, std::nullopt, "sale"},
    };
    // Amounts are added as they stand, whatever the row's type: 10.00 + 5.50 = 15.50 on 5 March.
    // The row without a date belongs to no day and is left out, and the earlier day comes first
    // although its row came later.
    EXPECT_EQ(salesLogPoints(rows), (QList<ChartData>{{"4/3/26", Money::fromCents(200), std::nullopt},
                                                      {"5/3/26", Money::fromCents(1550), std::nullopt}}));
}

TEST(ChartPoints, EachReportGivesItsPoints)
{
    // The year is taken modulo 100 and not padded, so 2005 becomes 5.
    EXPECT_EQ(chartDayLabel(QDate(2005, 12, 31)), "31/12/5");
    EXPECT_EQ(categoryPoints({{2.0, std::nullopt, Money::fromCents(2000), "c1", "Snacks"},
                              {1.0, std::nullopt, Money::fromCents(8000), "c2", "Drinks"}}),
              (QList<ChartData>{{"Drinks", Money::fromCents(8000), 1.0}, {"Snacks", Money::fromCents(2000), 2.0}}));
    // A missing name becomes an empty label and a missing quantity becomes 0.0, so the product
    // keeps its bar and its total.
    EXPECT_EQ(topProducts({{2.5, std::nullopt, Money(), std::nullopt, Money::fromCents(150000), "p1", "Cake"},
                           {std::nullopt, std::nullopt, Money(), std::nullopt, Money::fromCents(200000), "p2",
                            std::nullopt}}),
              (QList<ChartData>{{"", Money::fromCents(200000), 0.0}, {"Cake", Money::fromCents(150000), 2.5}}));
    const QList<ClosedCash> closings = {
        {1, Money::fromCents(3000), 2, at(2026, 3, 5, 22), std::nullopt},
        {1, Money::fromCents(1000), 3, std::nullopt, std::nullopt},
        {1, Money::fromCents(2000), 1, at(2026, 3, 5, 8), std::nullopt},
    };
    // Closings are not summed by day as the sales log is: two on 5 March stay two points. One
    // without a date keeps its amount under an empty label, after the dated ones.
    EXPECT_EQ(closedCashPoints(closings), (QList<ChartData>{{"5/3/26", Money::fromCents(2000), std::nullopt},
                                                            {"5/3/26", Money::fromCents(3000), std::nullopt},
                                                            {"", Money::fromCents(1000), std::nullopt}}));
    // An hour without a total is drawn as zero instead of being dropped.
    EXPECT_EQ(hourlySalesPoints({{std::nullopt, "09:00", 1, std::nullopt}}),
              (QList<ChartData>{{"09:00", Money(), std::nullopt}}));
    EXPECT_TRUE(chartPointsOf(std::monostate()).isEmpty());
}

// The log's days are summed here, from the backend's rows: a hundred bills of
// 0.15 and ten stored as 1.005 come to 15.00 and 10.10, where doubles made
// 15.000000000000025 and 10.049999999999997 of them.
TEST_F(ExecuteChartsTest, ADayOfTheLogTotalsToTheCent)
{
    // A hundred bills of 15 cents make exactly 1500 cents. They take numbers 1 to 100, so the next
    // loop goes on from 101.
    for (int i = 0; i < 100; ++i)
        addBill({"2026-03-04T10:00:00.000+00:00", 0.15, 0.0, i + 1});
    // Each 1.005 is rounded to 1.01 before it is added, so ten make 10.10. Rounding only the
    // finished sum would give 10.05.
    for (int i = 0; i < 10; ++i)
        addBill({"2026-03-05T10:00:00.000+00:00", 1.005, 0.0, 101 + i});
    auto controller = chart(templateArgument("sales_log"), at(2026, 3, 5));
    settle(*controller);
    controller->pickFrom("2026-03-04");
    controller->pickTo("2026-03-05");
    settle(*controller);
    ASSERT_EQ(controller->pointCount(), 2);
    EXPECT_EQ(controller->points().at(0), (ChartData{"4/3/26", Money::fromCents(1500), std::nullopt}));
    EXPECT_EQ(controller->points().at(1), (ChartData{"5/3/26", Money::fromCents(1010), std::nullopt}));
    // Tooltips drop a trailing zero but keep one decimal, so 15.00 reads 15.0 and 10.10 reads
    // 10.1.
    EXPECT_EQ(controller->pointTooltip(0), (QVariantMap{{"title", "4/3/26"}, {"text", "15.0"}}));
    EXPECT_EQ(controller->pointTooltip(1), (QVariantMap{{"title", "5/3/26"}, {"text", "10.1"}}));
}

TEST_F(ExecuteChartsTest, BarTooltipsShowTheRoundedQuantityAndTheTotal)
{
    // Each bill's total equals that of its single line, so the report holds just the two products
    // and index 2 lies past the end.
    auto bill = addBill({"2026-03-05T10:00:00.000+00:00", 1500.0, 0.0, 1});
    addLine(bill, "Cake", "2.5", 0.0, 1500.0);
    bill = addBill({"2026-03-05T11:00:00.000+00:00", 300.25, 0.0, 2});
    addLine(bill, "Tea", "3", 0.0, 300.25);
    auto controller = chart(templateArgument("sales_by_product"), at(2026, 3, 5));
    settle(*controller);
    EXPECT_EQ(controller->chartKind(), "bars");
    EXPECT_EQ(controller->seriesName(), "Top Products");
    struct Case
    {
        int index;
        QVariantMap tip;
    };
    // The quantity is rounded to a whole number, 2.5 to 3, while the total keeps its cents. An
    // index outside the bars, above or below, gives an empty map rather than a failure.
    const Case cases[] = {
        {0, {{"title", "Cake"}, {"text", "Qty: 3\nTotal: 1500.0"}}},
        {1, {{"title", "Tea"}, {"text", "Qty: 3\nTotal: 300.25"}}},
        {2, {}},
        {-1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(controller->barTooltip(c.index), c.tip);
    }
    // The point tooltip for the same product carries the amount alone, without the quantity.
    EXPECT_EQ(controller->pointTooltip(0), (QVariantMap{{"title", "Cake"}, {"text", "1500.0"}}));
    struct Shown
    {
        Money amount;
        const char *text;
    };
    // Covers the ends of the format: whole amounts keep one decimal, amounts under one keep their
    // leading zero, the minus sign stays, and a thousand million is written out in full, not with
    // an exponent.
    for (const Shown &shown : {Shown{Money::fromCents(30000), "300.0"}, Shown{Money::fromCents(30), "0.3"},
                               Shown{Money::fromCents(-1025), "-10.25"}, Shown{Money(), "0.0"},
                               Shown{Money::fromCents(100000000000), "1000000000.0"}}) {
        SCOPED_TRACE(shown.text);
        EXPECT_EQ(chartAmountText(shown.amount), shown.text);
    }
}

} // namespace
