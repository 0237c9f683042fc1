// A bill is stored only when its header's figures are what its lines make by the
// till's rule (each base rounded once in the sum, the lines' taxes added, the
// discount taken, the total raised to 0), and a refund's payment lines all carry
// its sign and add up to it. Anything else is refused and nothing is stored.
#include "bill_fixture.h"

#include <functional>

using namespace orvek::test;

namespace {

const char *kSalt = "0b5e6a4c-1111-4a7e-9a0a-000000000004";

struct FigureCase
{
    const char *name;
    std::function<Json()> body;
    int status;
    const char *message; // the refusal's code; nullptr when the bill is stored
    const char *figure = nullptr; // the figure the refusal's hint names, when the case says
};

class BillFigures : public BillFixture
{
protected:
    // Each case in turn on the same store: a refused one changes nothing.
    void expectEachCase(const std::vector<FigureCase> &cases)
    {
        for (const FigureCase &c : cases) {
            SCOPED_TRACE(c.name);
            const std::string before = snapshot();
            const HttpResult answer = call(c.body());
            EXPECT_EQ(answer.status, c.status) << answer.body.toStdString();
            if (c.message) {
                EXPECT_EQ(answer.json()["message"], c.message) << answer.body.toStdString();
                EXPECT_EQ(snapshot(), before);
            }
            if (c.figure) {
                const Json hint = answer.json().value("hint", Json());
                EXPECT_TRUE(hint.is_string() && hint.get<std::string>().rfind(c.figure, 0) == 0)
                    << answer.body.toStdString();
            }
        }
    }

    static Json card(double paid)
    {
        return {{"line_no", 2}, {"method_id", "m-card"}, {"method_code", "card"}, {"method_name", "Card"},
                {"paid_amount", paid}, {"details", Json::object()}};
    }

    // A sale whose header is written as given, paid in cash for its grand total.
    Json sale(const Json &items, double subtotal, double tax, double discount, double total)
    {
        Json body = saleBody(items, subtotal, tax, Json::array({cash(total)}), discount);
        body["bill"]["grand_total"] = total;
        return body;
    }

    static Json tea(int pieces, double tax) { return item(kTea, "Masala Tea", pieces, 10.0, tax); }
};

TEST_F(BillFigures, ASaleIsStoredOnlyWhenItsFiguresAreItsLines)
{
    const Json twoTeas = Json::array({item(kTea, "Masala Tea", 2, 10.0, 1.0)});
    Json discounted = twoTeas;
    discounted[0]["discount"] = 2.0;
    // 10 x 3 at 5 % (tax 1.50) and 0.333 kg at 12.50 at 12 % (base 4.1625, tax 0.4995 = 0.50).
    const Json mixed = Json::array({item(kTea, "Masala Tea", 3, 10.0, 1.5), item(kRice, "Loose rice", 0.333, 12.5, 0.5)});
    // Three half-cent lines: 0.015 summed, 0.02 once rounded (0.03 were each line rounded first).
    const Json halfCents = Json::array({item(kSalt, "Salt", 0.5, 0.01), item(kSalt, "Salt", 0.5, 0.01),
                                        item(kSalt, "Salt", 0.5, 0.01)});
    const std::vector<FigureCase> cases = {
        {"lines and totals that agree", [&] { return sale(twoTeas, 20.0, 1.0, 0.0, 21.0); }, 200, nullptr},
        {"a weighed line rounded once, a discount taken",
         [&] { return sale(mixed, 34.16, 2.0, 1.0, 35.16); }, 200, nullptr},
        {"half cents summed before the rounding", [&] { return sale(halfCents, 0.02, 0.0, 0.0, 0.02); }, 200, nullptr},
        {"a discount beyond the bill leaves a total of 0",
         [&] { return sale(twoTeas, 20.0, 1.0, 30.0, 0.0); }, 200, nullptr},
        {"the discount as total_discount alone",
         [&] {
             Json b = sale(twoTeas, 20.0, 1.0, 5.0, 16.0);
             b["bill"].erase("bill_discount");
             return b;
         },
         200, nullptr},
        {"a line's own discount counted in the bill's",
         [&] {
             Json b = sale(discounted, 20.0, 1.0, 0.0, 19.0);
             b["bill"]["total_discount"] = 2.0;
             return b;
         },
         200, nullptr},
        {"a line's own discount and no discount figures",
         [&] {
             Json b = sale(discounted, 20.0, 1.0, 0.0, 19.0);
             b["bill"].erase("bill_discount");
             b["bill"].erase("total_discount");
             return b;
         },
         200, nullptr},
        {"a line's own discount left out of the bill's", [&] { return sale(discounted, 20.0, 1.0, 0.0, 19.0); }, 400,
         "bill_totals_mismatch"},
        {"lines worth 20 with a grand total of 1 and no discount",
         [&] { return sale(twoTeas, 20.0, 1.0, 0.0, 1.0); }, 400, "bill_totals_mismatch"},
        {"a grand total a cent off", [&] { return sale(twoTeas, 20.0, 1.0, 0.0, 21.01); }, 400, "bill_totals_mismatch"},
        {"a subtotal that is not the lines'", [&] { return sale(twoTeas, 25.0, 1.0, 5.0, 21.0); }, 400,
         "bill_totals_mismatch"},
        {"half cents rounded line by line", [&] { return sale(halfCents, 0.03, 0.0, 0.0, 0.03); }, 400,
         "bill_totals_mismatch"},
        {"a tax total that is not the lines' taxes", [&] { return sale(twoTeas, 20.0, 2.0, 0.0, 22.0); }, 400,
         "bill_totals_mismatch"},
        // The grand total is what the lines make: only the figure itself is off.
        {"a tax total apart from the lines' under their grand total",
         [&] { return sale(twoTeas, 20.0, 2.0, 0.0, 21.0); }, 400, "bill_totals_mismatch", "total_tax "},
        {"a subtotal apart from the lines' under their grand total",
         [&] { return sale(twoTeas, 25.0, 1.0, 0.0, 21.0); }, 400, "bill_totals_mismatch", "subtotal "},
        {"the two discount figures apart",
         [&] {
             Json b = sale(twoTeas, 20.0, 1.0, 5.0, 16.0);
             b["bill"]["total_discount"] = 3.0;
             return b;
         },
         400, "bill_totals_mismatch"},
        {"a discount beyond the bill with the total left below the lines",
         [&] { return sale(twoTeas, 20.0, 1.0, 30.0, 1.0); }, 400, "bill_totals_mismatch"},
    };
    expectEachCase(cases);

    // Stored as sent: the discount given as total_discount alone is the bill's discount too.
    const auto stored = backend.sql("SELECT bill_discount, total_discount FROM bills WHERE grand_total = 16.0");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["bill_discount"], 5.0);
    EXPECT_EQ(stored[0]["total_discount"], 5.0);
}

TEST_F(BillFigures, AnEditIsHeldToTheSameRule)
{
    const Json twoTeas = Json::array({item(kTea, "Masala Tea", 2, 10.0)});
    const std::string billId = createOk(sale(twoTeas, 20.0, 0.0, 0.0, 20.0))["result"]["bill_id"];
    const auto edit = [&](double subtotal, double total) {
        Json body = sale(Json::array({item(kTea, "Masala Tea", 3, 10.0)}), subtotal, 0.0, 0.0, total);
        body["existing_bill_id"] = billId;
        return body;
    };
    const std::vector<FigureCase> cases = {
        {"three teas billed as two", [&] { return edit(30.0, 20.0); }, 400, "bill_totals_mismatch"},
        {"three teas", [&] { return edit(30.0, 30.0); }, 200, nullptr},
    };
    expectEachCase(cases);
}

// The sale refunded: 5 teas at 10 with 2.50 of tax and 1.5 kg of salt at 0.01 a
// kilogram, less a discount of 5.
TEST_F(BillFigures, ARefundsFiguresAreItsLinesAndItsPaymentsCarryItsSign)
{
    const Json sold = Json::array({item(kTea, "Masala Tea", 5, 10.0, 2.5), item(kSalt, "Salt", 1.5, 0.01)});
    const std::string billId = createOk(sale(sold, 50.02, 2.5, 5.0, 47.52))["result"]["bill_id"];
    const Json twoTeas = Json::array({tea(2, 1.0)});
    const Json oneTea = Json::array({tea(1, 0.5)});
    const Json halfSalt = Json::array({item(kSalt, "Salt", 0.5, 0.01)});
    const std::vector<FigureCase> cases = {
        // Two teas: 20 and 1.00 of tax, less their share of the discount, 2.00.
        {"two teas less their share of the discount", [&] { return refundFor(billId, twoTeas, 20.0, 1.0, 19.0); }, 200,
         nullptr},
        {"two teas keeping back more than the bill's discount",
         [&] { return refundFor(billId, twoTeas, 20.0, 1.0, 10.0); }, 400, "bill_totals_mismatch"},
        {"a tax total that is not the lines'", [&] { return refundFor(billId, twoTeas, 20.0, 1.5, 19.5); }, 400,
         "bill_totals_mismatch"},
        {"a subtotal that is not the lines'", [&] { return refundFor(billId, oneTea, 12.0, 0.5, 12.5); }, 400,
         "bill_totals_mismatch"},
        // Half a kilogram of salt is worth 0.005: the part rounds to 0.00 or 0.01.
        {"half a cent rounded down", [&] { return refundFor(billId, halfSalt, 0.0, 0.0, 0.0); }, 200, nullptr},
        {"half a cent rounded up", [&] { return refundFor(billId, halfSalt, 0.01, 0.0, 0.01); }, 200, nullptr},
        {"half a cent taken for two", [&] { return refundFor(billId, halfSalt, 0.02, 0.0, 0.02); }, 400,
         "bill_totals_mismatch"},
        // One tea: 10 and 0.50 of tax, less 1.00 of the discount.
        {"9.50 paid back as +15 cash and -5.50 card",
         [&] { return refundFor(billId, oneTea, 10.0, 0.5, 9.5, Json::array({cash(15.0), card(-5.5)})); }, 400,
         "invalid_bill_request"},
        {"-9.50 paid back as +5 cash and -14.50 card",
         [&] { return refundFor(billId, oneTea, 10.0, 0.5, -9.5, Json::array({cash(5.0), card(-14.5)})); }, 400,
         "invalid_bill_request"},
        {"0 paid back as +10 cash and -10 card",
         [&] { return refundFor(billId, halfSalt, 0.0, 0.0, 0.0, Json::array({cash(10.0), card(-10.0)})); }, 400,
         "invalid_bill_request"},
        {"change of the other sign",
         [&] {
             Json lines = Json::array({cash(9.5)});
             lines[0]["details"]["change_amount"] = -1.0;
             return refundFor(billId, oneTea, 10.0, 0.5, 9.5, lines);
         },
         400, "invalid_bill_request"},
        {"9.50 paid back in cash and by card", [&] {
             return refundFor(billId, oneTea, 10.0, 0.5, 9.5, Json::array({cash(5.0), card(4.5)})); }, 200, nullptr},
        {"-9.50 paid back in one line", [&] {
             Json lines = Json::array({cash(-9.5)});
             lines[0]["details"] = Json::object();
             return refundFor(billId, oneTea, 10.0, 0.5, -9.5, lines); }, 200, nullptr},
    };
    expectEachCase(cases);

    // The refunds stored carry payments of their own sign only.
    const auto mixed = backend.sql(
        "SELECT b.invoice_number FROM bills b JOIN payments p ON p.bill_id = b.id WHERE b.transaction_type = 'refund' "
        "GROUP BY b.id HAVING min(p.amount) < 0 AND max(p.amount) > 0");
    EXPECT_TRUE(mixed.empty());
}

} // namespace
