// The sales log's CSV written straight from the backend's answer text is the CSV
// the rows of that answer give, byte for byte: each answer is one row of a table,
// from the backend's own form to every way a value may be written; an answer the
// rows refuse gives no CSV.
#include "core/utils/date_time_utils.h"
#include "reports/screens/execute_report/controllers/report_csv.h"
#include "reports/screens/execute_report/controllers/sales_log_csv.h"
#include "reports/models/report_table.h"

#include "app/store/localisation/localisation_fixture.h"
#include "core/translations/app_translations.h"
#include "support/scoped_time_zone.h"

#include <gtest/gtest.h>

using namespace orvek;

namespace {

// What the CSV was before: the answer read as rows, the rows' export cells written.
std::optional<QByteArray> csvOfTheRows(const std::string &answer)
{
    // Parsing, reading the rows and writing them all happen inside the try, so a refusal at any of
    // these stages ends as no CSV instead of ending the test.
    try {
        const ReportRows rows = readRowsOf(QStringLiteral("sales_log"), Json::parse(answer));
        ReportCsvWriter writer(ReportTable(QStringLiteral("sales_log"), rows, std::make_shared<const StoreDateFormatter>()));
        // The writer works in portions and returns false until the last one is done, so the loop
        // body has nothing to do. Its text is complete only after the loop.
        while (!writer.writeSome(1000)) {
        }
        return writer.text();
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// Calls the direct writer with one formatter for each writer. The number of formatters is the only
// way the count is passed on.
std::optional<QByteArray> csvOfTheText(const std::string &answer, int writers = 4)
{
    std::vector<std::shared_ptr<const StoreDateFormatter>> formats;
    // Makes separate formatters instead of repeating one pointer, so writers working side by side
    // do not share one.
    for (int i = 0; i < writers; ++i)
        formats.push_back(std::make_shared<const StoreDateFormatter>());
    return salesLogCsv(answer, formats);
}

// Gives the same answer to both ways of writing and compares the outcomes, so the rows' CSV serves
// as the reference and no expected text is needed in the table.
TEST(SalesLogCsv, IsTheCsvOfTheAnswersRows)
{
    // Pins the process's time zone while the test runs. One of the cases has a date-time without
    // an offset, whose meaning would otherwise change with the machine.
    const orvek::test::ScopedTimeZone kolkata("Asia/Kolkata");
    // Same asks for equal bytes from both ways. ReadTheUsualWay means the direct writer declines
    // an answer that the rows can read, so its caller has to fall back to the rows. NoCsv means
    // both give nothing.
    enum class Expect { Same, ReadTheUsualWay, NoCsv };
    struct Case
    {
        const char *name;
        std::string answer;
        Expect expect = Expect::Same;
    };
    // The raw strings use the delimiter J because "=SUM(A1)" holds a parenthesis followed by a
    // quote, which would end a plain raw string early. The cases with a broken byte or a control
    // character are ordinary strings, since a raw string would keep \xC3 as four characters. In
    // the case of keys given twice, tax counts as 3 and the bill number as 9.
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
        {"a list closed by the wrong bracket", R"J([{"tax":1},{"tax":2}})J", Expect::NoCsv},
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
            // Asserted before the comparison, because both values are dereferenced there. It also
            // keeps a case from passing as Same when both ways gave nothing.
            ASSERT_TRUE(before.has_value());
            ASSERT_TRUE(fast.has_value());
            EXPECT_EQ(fast->toStdString(), before->toStdString());
            break;
        case Expect::ReadTheUsualWay:
            // Without this line the case could not be told from a refused answer: the rows must
            // manage what the direct writer leaves to them.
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
    // Builds the answer by hand from single dumped rows, 30000 of them, so that the log is long
    // enough to be split.
    std::string answer = "[";
    for (int i = 0; i < 30000; ++i) {
        // Every fiftieth row is a refund with a negative total: row 50 has -(10 + 50 * 0.35) =
        // -27.50. Totals of mixed sign and varying cents would reveal a run that is left out of
        // the sum or added twice.
        Json row{{"date_local", "2026-03-05T10:00:00+05:30"}, {"bill_no", i}, {"customer_name", nullptr},
                 {"transaction_type", i % 50 == 0 ? "refund" : "sale"}, {"tax", (i % 7) * 0.25},
                 {"total", (i % 50 == 0 ? -1 : 1) * (10 + (i % 97) * 0.35)}};
        // Every third name has quotes, a comma and an Arabic letter, so a cut between runs must
        // not be misled by a comma inside a text or by characters of several bytes.
        if (i % 3 == 0)
            row["customer_name"] = "Customer \"" + std::to_string(i % 400) + "\", ب";
        // Rows 999, 1999 and so on give the bill number as text, so both spellings turn up
        // throughout the log.
        if (i % 1000 == 999)
            row["bill_no"] = std::to_string(i);
        answer += (i ? "," : "") + row.dump();
    }
    answer += "]";
    const auto before = csvOfTheRows(answer);
    ASSERT_TRUE(before.has_value());
    // One header, 30000 rows and one line of totals. The count of line breaks equals the count of
    // lines because no name here contains a break.
    EXPECT_EQ(before->count('\n'), 30002);
    // The same answer goes to one writer, to three and to eight; the number of writers must leave
    // no trace in the file.
    for (const int writers : {1, 3, 8}) {
        SCOPED_TRACE(writers);
        const auto fast = csvOfTheText(answer, writers);
        ASSERT_TRUE(fast.has_value());
        // Compares inside EXPECT_TRUE, so a mismatch reports just that and does not print two
        // files of 30002 lines.
        EXPECT_TRUE(*fast == *before);
    }
}

// The file a store gets, pinned byte for byte: its zone's midnight and
// daylight-saving changes, the screens' language writing Arabic digits and month
// names, and names with commas, quotes, line breaks and formula starts.
class SalesLogCsvFile : public orvek::test::RegisteredLocalisation
{
protected:
    // The language would stay set for later tests, so it is put back here, which also happens when
    // an assertion ends the test early.
    void TearDown() override
    {
        AppTranslations::instance().setLanguage(QStringLiteral("en"));
        RegisteredLocalisation::TearDown();
    }
};

// Both ways of writing are held against a fixed text. Comparing them with each other would miss a
// change that alters both alike.
TEST_F(SalesLogCsvFile, IsPinnedByteForByte)
{
    struct Case
    {
        // An empty pattern leaves the form of the date to the locale, as in the Arabic case; the
        // English case sets its own pattern with seconds so that the clock changes can be seen
        // exactly.
        const char *language, *locale, *zone, *pattern;
        std::string answer;
        // The whole expected file. Texts stand in quotes with inner quotes doubled, a formula
        // start gets an apostrophe, and amounts stay bare. The last line adds up the rounded
        // amounts: 1.50 - 0.75 + 0.00 + 0.01 = 0.76, the 0.005 having become 0.01.
        const char *file;
    };
    // Riyadh is three hours ahead of UTC, so 21:00Z on 4 March prints as midnight on 5 March, and
    // 23:59:59.999 stays at 11:59 instead of rounding into the next day. In New York the clock
    // jumps from 01:59:59 to 03:00:00 on 8 March. On 1 November 05:30Z and 06:30Z both print
    // 01:30:00, one before and one after the clock goes back.
    const Case cases[] = {
        {"ar", "ar_SA", "Asia/Riyadh", "",
         R"J([{"date_local":"2026-03-04T23:59:00+03:00","bill_no":1,"customer_name":"Noor, \"Gold\" Traders","transaction_type":"sale","tax":1.5,"total":11.5},
             {"date_local":"2026-03-04T21:00:00Z","bill_no":2,"customer_name":"line one\nline two","transaction_type":"refund","tax":-0.75,"total":-5.75},
             {"date_local":"2026-03-05T12:00:00+03:00","bill_no":3,"customer_name":"محمد","transaction_type":"=HYPERLINK(\"x\")","tax":0,"total":0.1},
             {"date_local":"2026-03-05T23:59:59.999+03:00","bill_no":4,"customer_name":null,"transaction_type":"sale","tax":0.005,"total":100}])J",
         R"F("التاريخ","رقم الفاتورة","العميل","النوع","الضريبة","الإجمالي"
"٤ مارس ٢٠٢٦, ١١:٥٩ م","1","Noor, ""Gold"" Traders","sale",1.50,11.50
"٥ مارس ٢٠٢٦, ١٢:٠٠ ص","2","line one
line two","refund",-0.75,-5.75
"٥ مارس ٢٠٢٦, ١٢:٠٠ م","3","محمد","'=HYPERLINK(""x"")",0.00,0.10
"٥ مارس ٢٠٢٦, ١١:٥٩ م","4","","sale",0.01,100.00
"","","","",0.76,105.85
)F"},
        {"en", "en_US", "America/New_York", "yyyy-MM-dd HH:mm:ss",
         R"J([{"date_local":"2026-03-08T04:59:59Z","bill_no":10,"customer_name":"A","transaction_type":"sale","tax":1,"total":2},
             {"date_local":"2026-03-08T05:00:00Z","bill_no":11,"customer_name":"B","transaction_type":"sale","tax":1,"total":2},
             {"date_local":"2026-03-08T06:59:59Z","bill_no":12,"customer_name":"C","transaction_type":"sale","tax":1,"total":2},
             {"date_local":"2026-03-08T03:00:00-04:00","bill_no":13,"customer_name":"D","transaction_type":"sale","tax":1,"total":2},
             {"date_local":"2026-11-01T05:30:00Z","bill_no":14,"customer_name":"E","transaction_type":"sale","tax":1,"total":2},
             {"date_local":"2026-11-01T12:00:00+05:30","bill_no":15,"customer_name":"F","transaction_type":"sale","tax":1,"total":2}])J",
         R"F("Date","Bill No","Customer","Type","Tax","Total"
"2026-03-07 23:59:59","10","A","sale",1.00,2.00
"2026-03-08 00:00:00","11","B","sale",1.00,2.00
"2026-03-08 01:59:59","12","C","sale",1.00,2.00
"2026-03-08 03:00:00","13","D","sale",1.00,2.00
"2026-11-01 01:30:00","14","E","sale",1.00,2.00
"2026-11-01 01:30:00","15","F","sale",1.00,2.00
"","","","",6.00,12.00
)F"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.zone);
        AppTranslations::instance().setLanguage(QString::fromLatin1(c.language));
        // Language, zone and pattern must be in place before the CSV calls: the formatters are
        // created inside those calls without arguments, so they can only take what is set by then.
        useSettings(c.locale, c.zone);
        controller->setDatetimeFormat(c.pattern);
        const auto fast = csvOfTheText(c.answer, 2);
        ASSERT_TRUE(fast.has_value());
        EXPECT_EQ(fast->toStdString(), c.file);
        const auto before = csvOfTheRows(c.answer);
        ASSERT_TRUE(before.has_value());
        EXPECT_EQ(before->toStdString(), c.file);
    }
}

} // namespace
