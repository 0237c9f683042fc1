// What a refund may give back: no more than its lines were sold for, each line
// with its own discount and its tax, and the bill's refunds together no more
// than the bill took. A refusal names what can still be refunded, so the rest
// of the bill can go back; nothing refused is stored.
#include "bill_fixture.h"

using namespace orvek::test;

namespace {

const char *kCakeSold = "0b5e6a4c-1111-4a7e-9a0a-000000000005";

struct RefundStep
{
    const char *name;
    Json items;
    double subtotal, tax, total;
    const char *refundable; // the amount a refusal names; nullptr when the refund is stored
};

class RefundLimits : public BillFixture
{
protected:
    // Each refund in turn; a refused one names the amount that can still go
    // back, in its hint and its details, and changes nothing.
    void expectEachRefund(const std::string &billId, const std::vector<RefundStep> &steps)
    {
        for (const RefundStep &step : steps) {
            SCOPED_TRACE(step.name);
            const std::string before = snapshot();
            const HttpResult answer = call(refundFor(billId, step.items, step.subtotal, step.tax, step.total));
            if (!step.refundable) {
                EXPECT_EQ(answer.status, 200) << answer.body.toStdString();
                continue;
            }
            EXPECT_EQ(answer.status, 400) << answer.body.toStdString();
            const Json error = answer.json();
            EXPECT_EQ(error["message"], "refund_exceeds_refundable") << answer.body.toStdString();
            ASSERT_TRUE(error["details"].is_string()) << answer.body.toStdString();
            const Json details = Json::parse(error["details"].get<std::string>());
            EXPECT_EQ(details["message"], "refund_exceeds_refundable");
            EXPECT_EQ(details["refundable"], step.refundable);
            EXPECT_NE(error["hint"].get<std::string>().find(step.refundable), std::string::npos) << error["hint"];
            EXPECT_EQ(snapshot(), before);
        }
    }

    // What the bill's refunds gave back, by their size.
    double refundedOf(const std::string &billId)
    {
        return backend
            .sql("SELECT COALESCE(SUM(abs(grand_total)), 0) AS given FROM bills WHERE transaction_type = 'refund' "
                 "AND json_extract(metadata, '$.refund_of_bill_id') = ?",
                 {billId})
            .front()["given"]
            .get<double>();
    }

    static Json withDiscount(Json line, double discount)
    {
        line["discount"] = discount;
        return line;
    }
};

// A cake at 100 with 50 off it, and bread at 10: the customer paid 60.
TEST_F(RefundLimits, ALinesOwnDiscountGoesBackWithIt)
{
    const Json cake = withDiscount(item(kCakeSold, "Cake", 1, 100.0), 50.0);
    const Json bread = item(kRice, "Bread", 1, 10.0);
    Json sale = saleBody(Json::array({cake, bread}), 110.0, 0.0, Json::array({cash(60.0)}));
    sale["bill"]["grand_total"] = 60.0;
    sale["bill"]["total_discount"] = 50.0;
    const std::string billId = createOk(sale)["result"]["bill_id"];

    const Json cakeBack = Json::array({item(kCakeSold, "Cake", 1, 100.0)});
    const Json breadBack = Json::array({item(kRice, "Bread", 1, 10.0)});
    expectEachRefund(billId, {
        {"the cake at what the bill took", cakeBack, 100.0, 0.0, 60.0, "50.00"},
        {"the cake a cent above what it was sold for", cakeBack, 100.0, 0.0, 50.01, "50.00"},
        {"the cake at what it was sold for", cakeBack, 100.0, 0.0, 50.0, nullptr},
        {"the bread is still refundable", breadBack, 10.0, 0.0, 10.0, nullptr},
    });
    EXPECT_DOUBLE_EQ(refundedOf(billId), 60.0) << "never more than was paid";
    EXPECT_EQ(call(refundFor(billId, breadBack, 10.0, 0.0, 0.0)).json()["message"], "refund_qty_exceeds_original");
}

// A line's discount goes back with each part of it: two cakes at 50 with 30 off
// are sold for 70, 35 each.
TEST_F(RefundLimits, APartOfADiscountedLineGivesBackItsShare)
{
    const Json cakes = withDiscount(item(kCakeSold, "Cake", 2, 50.0), 30.0);
    Json sale = saleBody(Json::array({cakes}), 100.0, 0.0, Json::array({cash(70.0)}));
    sale["bill"]["grand_total"] = 70.0;
    sale["bill"]["total_discount"] = 30.0;
    const std::string billId = createOk(sale)["result"]["bill_id"];

    const Json oneCake = Json::array({item(kCakeSold, "Cake", 1, 50.0)});
    expectEachRefund(billId, {
        {"one cake at its price", oneCake, 50.0, 0.0, 50.0, "35.00"},
        {"one cake at its share", oneCake, 50.0, 0.0, 35.0, nullptr},
        {"the other cake at its price", oneCake, 50.0, 0.0, 50.0, "35.00"},
        {"the other cake at its share", oneCake, 50.0, 0.0, 35.0, nullptr},
    });
    EXPECT_DOUBLE_EQ(refundedOf(billId), 70.0);
}

// A (2 at 50, tax 5.00) and B (1 at 30, tax 1.50) less a bill discount of 10:
// 126.50. A refund of some lines may give them back whole; the bill's discount
// then stays with what is left.
TEST_F(RefundLimits, WhatIsLeftOfTheBillCanStillBeRefunded)
{
    const Json a = item(kTea, "A", 2, 50.0, 5.0);
    const Json b = item(kRice, "B", 1, 30.0, 1.5);
    const std::string billId =
        createOk(saleBody(Json::array({a, b}), 130.0, 6.5, nullptr, 10.0))["result"]["bill_id"];

    expectEachRefund(billId, {
        {"A whole, without a share of the discount", Json::array({a}), 100.0, 5.0, 105.0, nullptr},
        {"B whole, beyond what is left of the bill", Json::array({b}), 30.0, 1.5, 31.5, "21.50"},
        {"B for what is left of the bill", Json::array({b}), 30.0, 1.5, 21.5, nullptr},
    });
    EXPECT_DOUBLE_EQ(refundedOf(billId), 126.5);
}

} // namespace
