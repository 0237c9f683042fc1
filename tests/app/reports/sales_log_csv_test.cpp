// The sales log's CSV written straight from the backend's answer text is the CSV
// the rows of that answer give, byte for byte: each answer is one row of a table,
// from the backend's own form to every way a value may be written; an answer the
// rows refuse gives no CSV.
#include "core/utils/date_time_utils.h"
#include "reports/screens/execute_report/controllers/report_csv.h"
#include "reports/screens/execute_report/controllers/sales_log_csv.h"
#include "reports/models/report_table.h"

#include "support/scoped_time_zone.h"

#include <gtest/gtest.h>

using namespace orvek;

namespace {

// What the CSV was before: the answer read as rows, the rows' export cells written.
std::optional<QByteArray> csvOfTheRows(const std::string &answer)
{
    try {
        const ReportRows rows = readRowsOf(QStringLiteral("sales_log"), Json::parse(answer));
        ReportCsvWriter writer(ReportTable(QStringLiteral("sales_log"), rows, std::make_shared<const StoreDateFormatter>()));
        while (!writer.writeSome(1000)) {
        }
        return writer.text();
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::optional<QByteArray> csvOfTheText(const std::string &answer, int writers = 4)
{
    std::vector<std::shared_ptr<const StoreDateFormatter>> formats;
    for (int i = 0; i < writers; ++i)
        formats.push_back(std::make_shared<const StoreDateFormatter>());
    return salesLogCsv(answer, formats);
}

TEST(SalesLogCsv, IsTheCsvOfTheAnswersRows)
{
    const orvek::test::ScopedTimeZone kolkata("Asia/Kolkata");
    enum class Expect { Same, ReadTheUsualWay, NoCsv };
    struct Case
    {
        const char *name;
        std::string answer;
        Expect expect = Expect::Same;
    };
    const Case cases[] = {
        {"the backend's rows",
         R"J([{"date_local":"2026-03-05T00:01:00+05:30","bill_no":2,"customer_name":null,"transaction_type":"sale","tax":5.0,"total":50.5},
             {"date_local":"2026-03-05T09:30:00+05:30","bill_no":3,"customer_name":"Asha","transaction_type":"Refund","tax":-3.0,"total":-30.0}])J"},
        {"no rows", "[]"},
        {"blanks around everything", " [ { \"date_local\" : \"2026-03-05T10:00:00Z\" , \"tax\" : 1 } ,\n\t{ } ] \n"},
        {"texts with quotes, escapes, formulas and other scripts",
         R"J([{"customer_name":"Zoë \"the\" \\ baker\n","transaction_type":"=SUM(A1)"},
             {"customer_name":"\u0645\u062d\u0645\u062f","transaction_type":"-2+3"},
             {"customer_name":"محمد","transaction_type":"@x"},{"customer_name":"\t","transaction_type":""}])J"},
        {"bill numbers of every kind",
         R"J([{"bill_no":"42"},{"bill_no":" 7 "},{"bill_no":42.9},{"bill_no":-5},{"bill_no":"abc"},{"bill_no":true},
             {"bill_no":null},{},{"bill_no":9223372036854775807},{"bill_no":-0},{"bill_no":4e1}])J"},
        {"amounts of every kind",
         R"J([{"tax":"1.50","total":3},{"tax":-0.015,"total":1.005},{"tax":1e3,"total":12345678.91},
             {"tax":null,"total":true},{"tax":-0,"total":0.1},{"tax":1e300,"total":-1e-320},{"tax":"x","total":"-2"}])J"},
        {"date-times of every form",
         R"J([{"date_local":"2026-03-05T10:00:00.123Z"},{"date_local":"2026-03-05T10:00:00-04:00"},
             {"date_local":"2026-03-05T10:00:00"},{"date_local":"2026-03-05 10:00:00+00:00"},
             {"date_local":"2026-03-05T10:00:00.123456+05:30"},{"date_local":"2024-02-29T23:59:59+12:45"},
             {"date_local":"1969-12-31T23:59:59Z"},{"date_local":"2026-03-05T10:00:00\u002B05:30"}])J"},
        {"a key given twice counts its last value", R"J([{"tax":1,"total":2,"tax":3,"bill_no":1,"bill_no":"9"}])J"},
        {"keys written with escapes", R"J([{"t\u0061x":4,"total":5}])J"},
        {"keys the log does not read", R"J([{"terminal":"T1","tax":1,"seq":null,"flag":false}])J"},
        {"a nested value is read the usual way", R"J([{"tax":1,"extra":{"a":[1,2]}}])J", Expect::ReadTheUsualWay},
        {"a date that is no date-time", R"J([{"date_local":"yesterday"}])J", Expect::NoCsv},
        {"a date as a number", R"J([{"date_local":20260305}])J", Expect::NoCsv},
        {"a customer as a number", R"J([{"customer_name":7}])J", Expect::NoCsv},
        {"no array", R"J({"tax":1})J", Expect::NoCsv},
        {"an element that is no row", R"J([{"tax":1},2])J", Expect::NoCsv},
        {"a missing element", R"J([{"tax":1},,{"tax":2}])J", Expect::NoCsv},
        {"cut short", R"J([{"tax":1},{"tax":)J", Expect::NoCsv},
        {"broken UTF-8", std::string("[{\"customer_name\":\"a\xC3\"}]"), Expect::NoCsv},
        {"a control character in a text", std::string("[{\"customer_name\":\"a\x01\"}]"), Expect::NoCsv},
        {"a number JSON does not write", R"J([{"tax":01}])J", Expect::NoCsv},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = csvOfTheRows(c.answer);
        const auto fast = csvOfTheText(c.answer);
        switch (c.expect) {
        case Expect::Same:
            ASSERT_TRUE(before.has_value());
            ASSERT_TRUE(fast.has_value());
            EXPECT_EQ(fast->toStdString(), before->toStdString());
            break;
        case Expect::ReadTheUsualWay:
            EXPECT_TRUE(before.has_value());
            EXPECT_FALSE(fast.has_value());
            break;
        case Expect::NoCsv:
            EXPECT_FALSE(before.has_value());
            EXPECT_FALSE(fast.has_value());
            break;
        }
    }
}

// A long log is cut into runs written side by side: the lines keep their order,
// the totals add up every run, however many writers there are.
TEST(SalesLogCsv, ALongLogWrittenInRunsIsTheSameFile)
{
    std::string answer = "[";
    for (int i = 0; i < 30000; ++i) {
        Json row{{"date_local", "2026-03-05T10:00:00+05:30"}, {"bill_no", i}, {"customer_name", nullptr},
                 {"transaction_type", i % 50 == 0 ? "refund" : "sale"}, {"tax", (i % 7) * 0.25},
                 {"total", (i % 50 == 0 ? -1 : 1) * (10 + (i % 97) * 0.35)}};
        if (i % 3 == 0)
            row["customer_name"] = "Customer \"" + std::to_string(i % 400) + "\", ب";
        if (i % 1000 == 999)
            row["bill_no"] = std::to_string(i);
        answer += (i ? "," : "") + row.dump();
    }
    answer += "]";
    const auto before = csvOfTheRows(answer);
    ASSERT_TRUE(before.has_value());
    EXPECT_EQ(before->count('\n'), 30002);
    for (const int writers : {1, 3, 8}) {
        SCOPED_TRACE(writers);
        const auto fast = csvOfTheText(answer, writers);
        ASSERT_TRUE(fast.has_value());
        EXPECT_TRUE(*fast == *before);
    }
}

} // namespace
