// X and Z reports: the X report records the moment's expected amounts; both
// print through "api_get_print_payload" and "render_print_v2".
#include "cash_fixture.h"

#include "money/money.h"

#include <algorithm>

using namespace orvek::test;

namespace {

using Json = nlohmann::ordered_json;

// Takes X and Z reports and follows their figures from the seeded bills to the printed page.
// payload() asks for a report's data, and printed() passes that data to the render call and
// returns the text preview. An X report is taken on an open sequence and can be repeated, while a
// Z report needs the sequence closed first and is refused with 409 until then. The last test reads
// whole printed lines, so that the totals can be checked against the methods they sum up.
class CashReports : public CashFixture
{
protected:
    // The identifiers travel as JSON text inside the JSON body. The store sent is the shop's
    // whichever client asks.
    HttpResult payload(const std::string &kind, const Json &sequenceId, TestHttp *as = nullptr)
    {
        return (as ? *as : *http)
            .post("/rest/v1/rpc/api_get_print_payload",
                  {{"p_store_id", shop.storeId}, {"p_kind", kind},
                   {"p_identifiers", Json{{"sequence_id", sequenceId}}.dump()}});
    }

    // Uses EXPECT throughout, since the ASSERT macros return without a value and cannot stand in a
    // function that returns a string.
    std::string printed(const std::string &kind, const Json &sequenceId)
    {
        const HttpResult data = payload(kind, sequenceId);
        EXPECT_EQ(data.status, 200) << data.body.toStdString();
        const HttpResult rendered = http->post("/functions/v1/render_print_v2", data.json());
        EXPECT_EQ(rendered.status, 200) << rendered.body.toStdString();
        const Json answer = rendered.json();
        // A missing key gives an empty string, so the size check below reports it instead of a
        // thrown exception.
        const QByteArray bytes = QByteArray::fromBase64(QByteArray::fromStdString(answer.value("payload_base64", "")));
        EXPECT_GT(bytes.size(), 0);
        EXPECT_TRUE(bytes.startsWith("\x1b@")) << "ESC/POS starts by resetting the printer";
        return answer.value("preview", "");
    }
};

TEST_F(CashReports, XReportRecordsTheExpectedAmountsAndCounts)
{
    const Json sequenceId = summary()["sequence_id"];
    // One bill paid in two ways: its 10.10 and 2.00 must land in separate expected amounts.
    seedBill(sequenceId, {cash(10.10), card(2.0)});
    seedBill(sequenceId, {{kUpiMethod, "upi", "UPI", 3.3}});

    const HttpResult first = http->post("/rest/v1/rpc/rpc_cash_x_report", {{"p_sequence_id", sequenceId}, {"p_device_id", nullptr}});
    ASSERT_EQ(first.status, 200) << first.body.toStdString();
    const Json x = first.json();
    EXPECT_EQ(x["expected_cash"], 10.1);
    EXPECT_EQ(x["expected_card"], 2.0);
    EXPECT_EQ(x["expected_other"], 3.3);
    EXPECT_EQ(x["x_reports_taken"], 1);
    // Needed besides the value check, because 2 and 2.0 compare equal in Json; the amount has to
    // be written as a decimal number.
    EXPECT_TRUE(x["expected_card"].is_number_float());
    // The order of the keys is part of the check: shorter names come first, and names of equal
    // length are alphabetical. It can be seen only because Json is the ordered kind, which keeps
    // the keys as they arrived.
    const std::vector<std::string> keys{"at", "opened_at", "sequence_no", "expected_card", "expected_cash",
                                        "expected_other", "x_reports_taken"};
    std::vector<std::string> answered;
    for (const auto &[key, value] : x.items())
        answered.push_back(key);
    EXPECT_EQ(answered, keys);

    // The second report counts from the start of the sequence, not from the first report: 10.10 +
    // 1.00 = 11.10. It also leaves out p_device_id, which the first sent as null.
    seedBill(sequenceId, {cash(1.0)});
    const Json second = http->post("/rest/v1/rpc/rpc_cash_x_report", {{"p_sequence_id", sequenceId}}).json();
    EXPECT_EQ(second["x_reports_taken"], 2);
    EXPECT_EQ(second["expected_cash"], 11.1);
    const Json recorded = backend.sql("SELECT expected_cash FROM cash_x_reports ORDER BY taken_at, expected_cash");
    EXPECT_EQ(recorded.size(), 2u);

    auto cashier = memberWith({"pos.sale"});
    // A role with only the sale permission cannot take the report.
    const HttpResult refused = cashier->post("/rest/v1/rpc/rpc_cash_x_report", {{"p_sequence_id", sequenceId}});
    EXPECT_EQ(refused.status, 403);
    EXPECT_EQ(refused.json()["code"], "42501");
}

TEST_F(CashReports, XAndZPrintTheSequencesFigures)
{
    const Json sequenceId = summary()["sequence_id"];
    seedBill(sequenceId, {cash(10.10)});
    seedBill(sequenceId, {card(20.20)});
    // Taken for its trace on the page, the line "X reports: 1".
    ASSERT_EQ(http->post("/rest/v1/rpc/rpc_cash_x_report", {{"p_sequence_id", sequenceId}}).status, 200);

    const std::string x = printed("xreport", sequenceId);
    // The sales line counts bills, 2, and adds both methods: 10.10 + 20.20 = 30.30.
    for (const char *expected : {"X REPORT", "Corner Shop", "Drawer: Main Drawer", "Sequence: 1", "X reports: 1",
                                 "Sales (2)", "30.30", "Cash", "10.10", "Card", "20.20"})
        EXPECT_NE(x.find(expected), std::string::npos) << expected << "\n" << x;

    // Calls payload() directly, since printed() expects a 200.
    const HttpResult early = payload("zreport", sequenceId);
    EXPECT_EQ(early.status, 409) << "an open sequence has no Z report";
    EXPECT_EQ(early.json()["message"], "cash_sequence_not_closed");

    // Declares 10.00 against 10.10 expected, which gives the -0.10 looked for on the page.
    Json body = closeBody(sequenceId, 10.0);
    ASSERT_EQ(http->post("/rest/v1/rpc/rpc_cash_close_v2", body).status, 200);
    const std::string z = printed("zreport", sequenceId);
    for (const char *expected : {"Z REPORT", "Closed: ", "Declared", "10.00", "-0.10", "Over/short"})
        EXPECT_NE(z.find(expected), std::string::npos) << expected << "\n" << z;

    auto cashier = memberWith({"pos.sale"});
    EXPECT_EQ(payload("zreport", sequenceId, cashier.get()).status, 403);
    const auto other = backend.createStoreWithMember("Other Shop");
    auto otherHttp = backend.clientFor(other);
    // Posts directly because payload() would send the shop's id. With a null store, the sequence
    // id alone has to lead to the refusal.
    EXPECT_EQ(otherHttp->post("/rest/v1/rpc/api_get_print_payload",
                              {{"p_store_id", nullptr}, {"p_kind", "zreport"},
                               {"p_identifiers", Json{{"sequence_id", sequenceId}}.dump()}})
                  .status,
              400)
        << "another store's sequence is not found";
}

// The Z report a manager reads: each method's expected, declared and over/short,
// a method nobody declared said so rather than counted as missing, and totals that
// agree with each other on the page (declared - expected = over/short).
TEST_F(CashReports, ZReportTotalsAgreeWithTheMethodsDeclared)
{
    struct Case
    {
        const char *name;
        bool cardDeclarable;
        // A method left out of this list is one that nobody declared, which differs from declaring
        // 0.
        std::vector<std::pair<std::string, double>> declared; // method id, amount
        std::vector<std::string> methodLines;                  // Method, Expected, Declared, Over/short
        const char *expected;
        const char *declaredTotal;
        const char *overShort;
        const char *notDeclared; // nullptr: no such line
    };
    // Totals cover only the declared methods. In the first two cases the card's 20.00 stays out of
    // them and gets its own line, so 102.75 is expected. In the third it counts: 102.75 + 20.00 =
    // 122.75 expected, 102.75 + 25.00 = 127.75 declared, 5.00 over.
    const Case cases[] = {
        {"the card settles by its terminal: not declared, not short",
         false, {{kCashMethod, 102.75}}, {"Cash 102.75 102.75 0.00", "Card 20.00 not declared -"},
         "102.75", "102.75", "0.00", "20.00"},
        {"the drawer is short",
         false, {{kCashMethod, 100.0}}, {"Cash 102.75 100.00 -2.75", "Card 20.00 not declared -"},
         "102.75", "100.00", "-2.75", "20.00"},
        {"every method counted, the card over",
         true, {{kCashMethod, 102.75}, {kCardMethod, 25.0}}, {"Cash 102.75 102.75 0.00", "Card 20.00 25.00 5.00"},
         "122.75", "127.75", "5.00", nullptr},
    };
    // The cases share one store. Each closes its sequence, so the next summary() opens a new one
    // without the earlier bills; a case that stops before its close also ends the test.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        backend.sql("UPDATE store_payment_methods SET allow_declare = ? WHERE store_id = ? AND method_id = ?",
                    {c.cardDeclarable ? 1 : 0, shop.storeId, kCardMethod});
        // The day of the issue: 161.47 taken, 38.72 of it given back in cash.
        const Json sequenceId = summary()["sequence_id"];
        seedBill(sequenceId, {cash(141.47)});
        seedBill(sequenceId, {card(20.0)});
        // The amount is passed as a positive size and the type makes it count against the cash:
        // 141.47 - 38.72 = 102.75.
        seedBill(sequenceId, {cash(38.72)}, "refund");
        Json body = closeBody(sequenceId, 0);
        // Emptied first, or the cash entry that closeBody() puts in would stand beside the one of
        // the case.
        body["p_declared_methods"] = Json::array();
        for (const auto &[method, amount] : c.declared)
            body["p_declared_methods"].push_back({{"method_id", method}, {"declared_amount", amount}});
        const HttpResult closed = http->post("/rest/v1/rpc/rpc_cash_close_v2", body);
        ASSERT_EQ(closed.status, 200) << closed.body.toStdString();

        const std::string z = printed("zreport", sequenceId);
        // Each printed line with its runs of spaces made one.
        std::vector<std::string> lines;
        // The page pads its columns with spaces; simplified() also trims the ends, so a row
        // compares as "Cash 102.75 100.00 -2.75".
        for (const QString &line : QString::fromStdString(z).split(u'\n'))
            lines.push_back(line.simplified().toStdString());
        // Compares whole lines, so "Declared 102.75" cannot be met by part of a longer line.
        const auto shows = [&](const std::string &line) {
            return std::find(lines.begin(), lines.end(), line) != lines.end();
        };
        for (const std::string &line : c.methodLines)
            EXPECT_TRUE(shows(line)) << line << "\n" << z;
        EXPECT_TRUE(shows(std::string("Expected ") + c.expected)) << z;
        EXPECT_TRUE(shows(std::string("Declared ") + c.declaredTotal)) << z;
        EXPECT_TRUE(shows(std::string("Over/short ") + c.overShort)) << z;
        // The search for "Not declared" is case-sensitive: it means the total line, not the
        // lower-case "not declared" in a method's row.
        if (c.notDeclared)
            EXPECT_TRUE(shows(std::string("Not declared ") + c.notDeclared)) << z;
        else
            EXPECT_EQ(z.find("Not declared"), std::string::npos) << z;
        // The printed text is parsed back to a number, so "-2.75" on the page must equal the
        // stored -2.75 exactly.
        EXPECT_EQ(backend.sql("SELECT over_short FROM cash_sequences WHERE id = ?", {sequenceId})[0]["over_short"],
                  orvek::Money::parse(c.overShort)->toDouble())
            << "the sequence keeps what the page prints";
    }
}

} // namespace
