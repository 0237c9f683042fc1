// One shop's figures agree with each other to the cent: bills made through
// "create_bill_and_render" (a bill discount, weighed lines, a refund of part of
// a discounted bill) sum to the same total in every report, in the cash
// summary and on the receipts; a bill stored with a third decimal counts as
// the cents it reads as.
#include "../bills/bill_fixture.h"

#include "support/cash_seed.h"

#include "money/money_json.h"

using namespace orvek::test;
using orvek::Money;

namespace {

class MoneyReconciles : public BillFixture
{
protected:
    static Money amount(const Json &value)
    {
        const auto read = orvek::moneyFromJson(value);
        EXPECT_TRUE(read.has_value()) << value.dump();
        return read.value_or(Money());
    }

    Json report(const std::string &key)
    {
        const HttpResult answer = http->post("/rest/v1/rpc/report_aggregate_generic",
                                             Json{{"p_store_id", shop.storeId}, {"p_template_key", key},
                                                  {"p_date_from", nullptr}, {"p_date_to", nullptr},
                                                  {"p_filter", Json::object()}});
        EXPECT_EQ(answer.status, 200) << answer.body.toStdString();
        return answer.json();
    }

    Money reportTotal(const std::string &key)
    {
        Money sum;
        for (const auto &row : report(key))
            sum += amount(row["total"]);
        return sum;
    }
};

TEST_F(MoneyReconciles, ReportsCashSummaryAndReceiptsAgree)
{
    // 90.00 of goods and 1.50 tax, 7.67 off the bill: 83.83.
    const Json goods = Json::array({item(kTea, "Masala Tea", 3, 10.0, 1.5), item(kRice, "Basmati Rice", 0.75, 80.0)});
    const Json sale = createOk(saleBody(goods, 90.0, 1.5, nullptr, 7.67));
    // Half a kilo at 0.37: 0.185, which is 0.19.
    createOk(saleBody(Json::array({item(kRice, "Loose rice", 0.5, 0.37)}), 0.19, 0.0));
    // One tea back: 10.00 and 0.50 tax, less its share of the discount (7.67 x 10 / 90 = 0.85): 9.65.
    // The body names the bill's whole discount, as a till does; the refund keeps its own share.
    Json refund = refundBody(sale["result"]["bill_id"], Json::array({item(kTea, "Masala Tea", 1, 10.0, 0.5)}), 10.0, 0.5);
    refund["bill"]["grand_total"] = 9.65;
    refund["bill"]["bill_discount"] = refund["bill"]["total_discount"] = 7.67;
    refund["payments"]["lines"] = Json::array({cash(9.65)});
    refund["payments"]["total_paid_amount"] = 9.65;
    const Json refunded = createOk(refund);

    const Money expected = Money::fromCents(8383 + 19 - 965);
    const Json daily = report("daily_sales_summary");
    ASSERT_EQ(daily.size(), 1u);
    EXPECT_EQ(amount(daily[0]["total"]), expected);
    for (const char *key : {"hourly_sales", "sales_by_product", "sales_by_category", "sales_by_payment", "sales_log"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(reportTotal(key), expected) << report(key).dump();
    }
    const Json products = report("sales_by_product");
    const auto named = [&](const char *name) {
        for (const auto &row : products)
            if (row["product_name"] == name)
                return row;
        return Json();
    };
    EXPECT_EQ(amount(named("Bill discounts and rounding")["total"]), Money::fromCents(-767));
    EXPECT_EQ(amount(named("Refunds")["total"]), Money::fromCents(-965));

    // The cash summary counts the discount once, less the share the refund took back.
    const HttpResult summary = http->post("/rest/v1/rpc/rpc_cash_sequence_summary", Json{{"p_sequence_id", nullptr}});
    ASSERT_EQ(summary.status, 200) << summary.body.toStdString();
    const Json totals = summary.json()["totals"];
    EXPECT_EQ(amount(totals["sales"]["amount"]), Money::fromCents(8383 + 19));
    EXPECT_EQ(amount(totals["refunds"]["amount"]), Money::fromCents(965));
    EXPECT_EQ(amount(totals["net"]["amount"]), expected);
    EXPECT_EQ(amount(totals["discounts"]["amount"]), Money::fromCents(767 - 85));
    // The X report prints the same figures.
    const HttpResult x = http->post("/rest/v1/rpc/api_get_print_payload",
                                    Json{{"p_store_id", shop.storeId}, {"p_kind", "xreport"},
                                         {"p_identifiers", Json{{"sequence_id", summary.json()["sequence_id"]}}.dump()}});
    ASSERT_EQ(x.status, 200) << x.body.toStdString();
    const Json printed = x.json()["data"]["totals"];
    EXPECT_EQ(printed["discounts_amount"], "6.82");
    EXPECT_EQ(printed["net_amount"], expected.text());
    EXPECT_EQ(printed["refunds_amount"], "9.65");

    // The refund's receipt adds up: 10.00 less 0.85 plus 0.50 is 9.65.
    const std::string receipt = refunded["preview"];
    for (const char *shown : {"10.00", "-0.85", "0.50", "9.65"})
        EXPECT_NE(receipt.find(shown), std::string::npos) << shown << " in\n" << receipt;
    const std::string refundId = refunded["result"]["bill_id"];
    const Json stored = backend.sql("SELECT total_discount, bill_discount FROM bills WHERE id = ?", {refundId}).front();
    EXPECT_EQ(amount(stored["total_discount"]), Money::fromCents(85));
    EXPECT_EQ(amount(stored["bill_discount"]), Money::fromCents(85));
}

// A till that stored 1.005 (a binary double just below it): the bill reads
// 1.01, and so do its cash summary, its method and the reports.
TEST_F(MoneyReconciles, ThirdDecimalAmountsCountAsTheBillReads)
{
    setUpStoreForCash(backend, shop.storeId);
    const HttpResult opened = http->post("/rest/v1/rpc/rpc_cash_sequence_summary", Json{{"p_sequence_id", nullptr}});
    ASSERT_EQ(opened.status, 200) << opened.body.toStdString();
    const Json sequence = opened.json()["sequence_id"];
    const std::string billId = seedCashBill(backend, shop.storeId, sequence, {cashPaid(1.005)});
    const HttpResult bill = http->get(QString::fromStdString("/rest/v1/bills?select=grand_total&id=eq." + billId));
    ASSERT_EQ(bill.status, 200) << bill.body.toStdString();
    const Money billTotal = amount(bill.json()[0]["grand_total"]);
    ASSERT_EQ(billTotal, Money::fromCents(101));

    const HttpResult summary = http->post("/rest/v1/rpc/rpc_cash_sequence_summary", Json{{"p_sequence_id", sequence}});
    ASSERT_EQ(summary.status, 200) << summary.body.toStdString();
    const Json figures = summary.json();
    EXPECT_EQ(amount(figures["totals"]["sales"]["amount"]), billTotal) << summary.body.toStdString();
    bool cashCounted = false;
    for (const auto &row : figures["by_method"]) {
        if (row.value("code", Json()) != "cash")
            continue;
        EXPECT_EQ(amount(row["expected"]), billTotal) << row.dump();
        cashCounted = true;
    }
    EXPECT_TRUE(cashCounted) << summary.body.toStdString();
    for (const char *key : {"daily_sales_summary", "sales_by_product", "sales_by_payment"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(reportTotal(key), billTotal) << report(key).dump();
    }
}

} // namespace
