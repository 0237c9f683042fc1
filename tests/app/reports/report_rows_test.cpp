// Reading the aggregation's answers and the template rows: each answer is one row
// of a table, with what it must read as, or that it fails as a whole.
#include "core/exceptions/app_exceptions_service.h"
#include "reports/models/report_rows.h"
#include "reports/models/report_template_model.h"
#include "reports/services/report_service.h"

#include "support/secure_store_fixture.h"

#include <QTest>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace orvek;

namespace {

// Error records carry the store id, read from a secure store of the test's own.
class ReportParsing : public orvek::test::SecureStoreFixture
{
protected:
    // The base fixture comes up first because the records read the store id from its secure store.
    // The collector is set after that, so a record that arrives during a test finds both in place.
    void SetUp() override
    {
        SecureStoreFixture::SetUp();
        // Replaces where error records go: the lambda keeps the "context" text of a record and
        // drops the rest. It captures this, so it must not stay installed longer than the fixture
        // lives. The co_return makes it a coroutine, as its Task return type requires.
        AppExceptionsService::setCollector([this](Json record) -> QCoro::Task<> {
            contexts.push_back(record["context"].get<std::string>());
            co_return;
        });
    }
    void TearDown() override
    {
        // The collector goes before the base is torn down: it points into this fixture, and a
        // record delivered later would otherwise be written to a destroyed vector.
        AppExceptionsService::setCollector({});
        SecureStoreFixture::TearDown();
    }

    // Context texts in the order of arrival, which the table test compares with the failures it
    // counted itself.
    std::vector<std::string> contexts;
};

// Runs each answer through the parser under its key and checks four things: the failed flag, the
// row count, the list type held, and the values where a case names a check. The error records are
// compared once at the end, for all cases together.
TEST_F(ReportParsing, AnswersReadAsTheKeysRecordsOrFailWhole)
{
    struct Case
    {
        const char *name;
        QString key;
        const char *answer;
        // True when the answer is refused as a whole. The rows expected are then 0 even if some
        // were good: in the hourly answer with "hour":9 in its second row, the first row is
        // dropped as well.
        bool failed;
        qsizetype rows;
        // May be empty: the cases that pass nullptr have nothing to look at beyond the flag, the
        // count and the type.
        std::function<void(const ReportRows &)> check;
    };
    // The keys differ in strictness. The sales log takes numbers as text and turns what it cannot
    // read into an absent value, while the daily summary refuses "20.00" as a total. Bills must be
    // a JSON integer, so 2.0 is refused though it is whole; money and qty take integers and
    // fractions alike.
    const Case cases[] = {
        {"a daily row with an integral sales and total", "daily_sales_summary",
         R"([{"date":"2026-03-05","bills":2,"sales":18,"tax":2.5,"total":20}])", false, 1,
         [](const ReportRows &rows) {
             const auto &row = std::get<QList<DailySales>>(rows).at(0);
             // The answer writes 18 without a decimal point, and it still reads as 18.00, which is
             // 1800 cents.
             EXPECT_EQ(row.sales, Money::fromCents(1800));
             EXPECT_EQ(row.total, Money::fromCents(2000));
             EXPECT_EQ(row.bills, 2);
             EXPECT_EQ(row.date->date(), QDate(2026, 3, 5));
         }},
        {"an integral qty", "sales_by_product", R"([{"product_name":"Tea","qty":3,"tax":1.5,"total":31.5}])", false, 1,
         [](const ReportRows &rows) { EXPECT_EQ(std::get<QList<SalesbyProduct>>(rows).at(0).qty, 3.0); }},
        {"a category with a null id", "sales_by_category",
         R"([{"category_id":null,"category_name":"Uncategorised","qty":2.0,"total":60.0}])", false, 1,
         [](const ReportRows &rows) {
             const auto &row = std::get<QList<SalesbyCategory>>(rows).at(0);
             // A null id is kept as absent, apart from any real id, and the row still counts with
             // its name.
             EXPECT_FALSE(row.categoryId);
             EXPECT_EQ(row.categoryName, "Uncategorised");
         }},
        {"a log bill number as text", "sales_log", R"([{"bill_no":"42","tax":"1.50","total":10}])", false, 1,
         [](const ReportRows &rows) {
             const auto &row = std::get<QList<SalesLog>>(rows).at(0);
             EXPECT_EQ(row.billNo, 42);
             EXPECT_EQ(row.tax, Money::fromCents(150));
             EXPECT_EQ(row.total, Money::fromCents(1000));
         }},
        {"stored numerics with a third decimal read as the cents they round to", "sales_by_product",
         R"([{"product_name":"Tea","qty":1.5,"unit_price":1.005,"tax":0.185,"total":-0.185}])", false, 1,
         [](const ReportRows &rows) {
             const auto &row = std::get<QList<SalesbyProduct>>(rows).at(0);
             EXPECT_EQ(row.qty, 1.5) << "a quantity stays a number";
             // As a double, 1.005 lies just below its decimal value, so multiplying by 100 and
             // rounding would give 100. The expected 101 holds the reader to the decimal as it is
             // written.
             EXPECT_EQ(row.unitPrice, Money::fromCents(101));
             EXPECT_EQ(row.tax, Money::fromCents(19));
             // Halves round away from zero on both sides: 0.185 gives 19 cents and -0.185 gives
             // -19, so a refund mirrors its sale.
             EXPECT_EQ(row.total, Money::fromCents(-19));
         }},
        {"log amounts with a third decimal, as numbers and as texts", "sales_log",
         R"([{"tax":" 1.005 ","total":2.675}])", false, 1,
         [](const ReportRows &rows) {
             const auto &row = std::get<QList<SalesLog>>(rows).at(0);
             // The text has blanks around it, which are ignored, and then rounds like the number
             // 1.005 does.
             EXPECT_EQ(row.tax, Money::fromCents(101));
             EXPECT_EQ(row.total, Money::fromCents(268));
         }},
        {"a log bill number with a fraction", "sales_log", R"([{"bill_no":42.9}])", false, 1,
         [](const ReportRows &rows) { EXPECT_EQ(std::get<QList<SalesLog>>(rows).at(0).billNo, 42); }},
        {"a log bill number that is no number", "sales_log", R"([{"bill_no":"abc","tax":true}])", false, 1,
         [](const ReportRows &rows) {
             // Neither "abc" nor true makes the log fail: both values come out absent and the row
             // stays, so a reader of the log has to expect missing numbers.
             EXPECT_FALSE(std::get<QList<SalesLog>>(rows).at(0).billNo);
             EXPECT_FALSE(std::get<QList<SalesLog>>(rows).at(0).tax);
         }},
        {"a log time keeps the store's offset and day", "sales_log", R"([{"date_local":"2026-03-05T00:01:00+05:30"}])",
         false, 1,
         [](const ReportRows &rows) {
             // One minute past midnight at +05:30 is 18:31 UTC on the day before. The date must
             // come from the written offset, or the sale would move to 4 March; the UTC check
             // shows that the instant is right too.
             const QDateTime at = *std::get<QList<SalesLog>>(rows).at(0).dateLocal;
             EXPECT_EQ(at.date(), QDate(2026, 3, 5));
             EXPECT_EQ(at.toUTC(), QDateTime(QDate(2026, 3, 4), QTime(18, 31), QTimeZone::utc()));
         }},
        {"closed cash", "closed_cash",
         R"([{"sequence_no":1,"opened_at_local":"2026-03-04T08:30:00+05:30","closed_at_local":null,"bills":3,"total":120.5}])",
         false, 1,
         [](const ReportRows &rows) {
             const auto &row = std::get<QList<ClosedCash>>(rows).at(0);
             EXPECT_EQ(row.sequenceNo, 1);
             // A null closing time is accepted and read as absent, so the row is kept without one.
             EXPECT_FALSE(row.closedAtLocal);
         }},
        {"no rows", "hourly_sales", "[]", false, 0,
         [](const ReportRows &rows) { EXPECT_TRUE(std::holds_alternative<QList<HourlySales>>(rows)); }},
        {"a total as text", "daily_sales_summary", R"([{"date":"2026-03-05","total":"20.00"}])", true, 0,
         [](const ReportRows &rows) { EXPECT_TRUE(std::holds_alternative<QList<DailySales>>(rows)); }},
        {"bills with a fraction", "sales_by_payment", R"([{"payment_method":"Cash","bills":2.0}])", true, 0, nullptr},
        {"one good row and one bad", "hourly_sales", R"([{"hour":"09:00","total":5.0},{"hour":9}])", true, 0, nullptr},
        {"a row that is no object", "hourly_sales", R"([{"hour":"09:00"},7])", true, 0, nullptr},
        {"a date that is no date", "daily_sales_summary", R"([{"date":"05/03/2026"}])", true, 0, nullptr},
        {"an object instead of a list", "daily_sales_summary", R"({"rows":[]})", true, 0, nullptr},
        {"null instead of a list", "closed_cash", "null", true, 0, nullptr},
        {"an unknown key", "weekly_magic", R"([{"x":1}])", false, 0,
         [](const ReportRows &rows) { EXPECT_TRUE(std::holds_alternative<std::monostate>(rows)); }},
    };
    // Error records are delivered after the read returns, in the order of the reads.
    std::vector<std::string> expected;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ReportFetch fetch = ReportService::parseResponseByType(c.key, Json::parse(c.answer));
        EXPECT_EQ(fetch.failed, c.failed);
        EXPECT_EQ(rowCountOf(fetch.rows), c.rows);
        // Holds for failed answers as well: their empty list still has the key's row type, so a
        // table can be built for it. The unknown key goes with std::monostate.
        EXPECT_TRUE(rowsMatchKey(fetch.rows, c.key));
        // Built in the order of the reads, with the key in the text, so the comparison below also
        // shows which answer a record belongs to.
        if (c.failed)
            expected.push_back("_parseResponseByType: " + c.key.toStdString());
        if (c.check)
            c.check(fetch.rows);
    }
    // Delivery needs the event loop, which qWaitFor keeps running until enough records are in or
    // its time is up. Comparing without the wait would find records missing.
    EXPECT_TRUE(QTest::qWaitFor([&] { return contexts.size() >= expected.size(); }));
    EXPECT_EQ(contexts, expected) << "one report for each failed answer, none for the others";
}

// Reading and writing must agree on key names and value kinds, so a row goes through fromJson and
// toJson and is compared with its source. The log row adds a null date and a negative refund
// total, neither of which may be lost on the way.
TEST_F(ReportParsing, RowsWriteTheKeysTheyRead)
{
    const Json daily = Json::parse(R"({"tax":2.5,"date":"2026-03-05","bills":2,"sales":18.0,"total":20.5})");
    EXPECT_EQ(DailySales::fromJson(daily).toJson(), daily);
    const Json log = Json::parse(R"({"tax":1.5,"total":-30.0,"bill_no":3,"date_local":null,"customer_name":"Asha",
                                     "transaction_type":"refund"})");
    EXPECT_EQ(SalesLog::fromJson(log).toJson(), log);
    // A row without its date is written with null rather than refused.
    EXPECT_TRUE(HourlySales::fromJson(Json::parse(R"({"hour":"09:00"})")).toJson()["date"].is_null());
}

// Three templates cover a full configuration, none at all, and one whose group_by is null.
TEST_F(ReportParsing, TemplatesKeepTheirConfiguration)
{
    const auto templates = reportTemplateModelFromJson(R"([
        {"id":"t1","key":"daily_sales_summary","name":"Daily Sales Summary","base_source":"bills",
         "default_config":{"columns":[{"field":"date","label":"Date"}],"group_by":["date"]},
         "created_at":"2026-03-01T10:00:00.000+00:00"},
        {"id":"t2","key":"sales_log","name":"Sales Log"},
        {"id":"t3","key":"hourly_sales","default_config":{"group_by":null}}])");
    // Stops the test on a wrong count, since the lines below index into the list.
    ASSERT_EQ(templates.size(), 3);
    ASSERT_TRUE(templates[0].defaultConfig);
    EXPECT_EQ(templates[0].defaultConfig->columns.at(0).label, "Date");
    EXPECT_EQ(templates[0].defaultConfig->groupBy, QStringList{"date"});
    // A missing default_config stays absent, whereas the third template's is present with no
    // columns. The two states must not be merged.
    EXPECT_FALSE(templates[1].defaultConfig);
    ASSERT_TRUE(templates[2].defaultConfig);
    EXPECT_TRUE(templates[2].defaultConfig->columns.isEmpty());
    EXPECT_FALSE(templates[2].name);
    // Compares the dumped text, so the order of the keys counts too. The time came in with +00:00
    // and goes out with Z, the milliseconds kept.
    EXPECT_EQ(templates[0].toJson().dump(),
              R"({"id":"t1","key":"daily_sales_summary","name":"Daily Sales Summary","base_source":"bills",)"
              R"("default_config":{"columns":[{"field":"date","label":"Date"}],"group_by":["date"]},)"
              R"("created_at":"2026-03-01T10:00:00.000Z"})");
    // A configuration that is a list instead of an object throws, and the call then returns no
    // templates at all.
    EXPECT_THROW(reportTemplateModelFromJson(R"([{"default_config":[1]}])"), ModelFormatError);
}

} // namespace
