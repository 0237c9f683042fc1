// Amounts of a bill as the bill writer reads, stores and prints them: decimal
// half-up of the value as written, to the cent, alike on the stored bill and
// on the receipt.
#include "bill_fixture.h"

#include "money/money_json.h"
#include "support/money_rounding_cases.h"

using namespace orvek::test;

namespace {

class BillMoney : public BillFixture
{
protected:
    static std::int64_t cents(const Json &stored)
    {
        const auto amount = orvek::moneyFromJson(stored);
        return amount ? amount->cents() : -1;
    }

    Json storedBill(const Json &answer)
    {
        const std::string id = answer["result"]["bill_id"];
        return backend.sql("SELECT * FROM bills WHERE id = ?", {id}).front();
    }

    Json storedLine(const Json &answer)
    {
        const std::string id = answer["result"]["bill_id"];
        return backend.sql("SELECT * FROM bill_line_items WHERE bill_id = ?", {id}).front();
    }
};

// The shared table of amounts as written and the cents they are: a sale of one
// piece at that price, paid in cash, stores and answers those cents everywhere;
// a sale below 0 is no sale.
TEST_F(BillMoney, AmountsReadAsTheDecimalTheyAreWrittenAs)
{
    for (const auto &c : orvek::test::moneyRoundingCases()) {
        SCOPED_TRACE(std::string(c.written));
        const Json written = std::string(c.written);
        Json body = saleBody(Json::array({item(kTea, "Tea", 1, 0.0)}), 0.0, 0.0);
        body["items"][0]["unit_price"] = written;
        for (const char *key : {"grand_total", "subtotal"})
            body["bill"][key] = written;
        body["payments"]["lines"][0]["paid_amount"] = written;
        body["payments"]["lines"][0]["details"] = Json::object();
        body["payments"]["total_paid_amount"] = written;
        const HttpResult answer = call(body);
        if (c.cents < 0) {
            EXPECT_EQ(answer.status, 400) << answer.body.toStdString();
            continue;
        }
        ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
        const Json result = answer.json();
        EXPECT_EQ(cents(result["result"]["totals"]["grand_total"]), c.cents);
        EXPECT_EQ(cents(result["result"]["totals"]["paid"]), c.cents);
        const Json bill = storedBill(result);
        EXPECT_EQ(cents(bill["grand_total"]), c.cents);
        EXPECT_EQ(cents(bill["subtotal"]), c.cents);
        const Json line = storedLine(result);
        EXPECT_EQ(cents(line["unit_price"]), c.cents);
        EXPECT_EQ(cents(line["total"]), c.cents);
        const std::string id = result["result"]["bill_id"];
        EXPECT_EQ(cents(backend.sql("SELECT amount FROM payments WHERE bill_id = ?", {id}).front()["amount"]), c.cents);
        const std::string total = orvek::Money::fromCents(c.cents).text();
        EXPECT_NE(result["preview"].get<std::string>().find(total), std::string::npos) << result["preview"];
    }
}

// Half a kilo at 0.37 is 0.185, which is 0.19 on the line, in the subtotal and
// in the total alike; the receipt prints what the bill stores.
TEST_F(BillMoney, AWeighedLineRoundsAlikeOnTheLineAndInTheTotals)
{
    Json body = saleBody(Json::array({item(kRice, "Loose rice", 0.5, 0.37)}), 0.19, 0.0);
    const Json answer = createOk(body);
    EXPECT_EQ(cents(storedLine(answer)["total"]), 19);
    EXPECT_EQ(cents(storedBill(answer)["subtotal"]), 19);
    const std::string preview = answer["preview"];
    EXPECT_NE(preview.find("Loose rice"), std::string::npos) << preview;
    EXPECT_EQ(preview.find("0.18"), std::string::npos) << preview;
    std::size_t shown = 0;
    for (std::size_t at = preview.find("0.19"); at != std::string::npos; at = preview.find("0.19", at + 1))
        ++shown;
    EXPECT_GE(shown, 3u) << "the line, the subtotal and the total: " << preview;
}

} // namespace
