// The summary's rows per payment method: sales, refunds and the opening cash,
// summed in cents; the drawer's name; the snapshot a closed sequence answers with.
#include "cash_fixture.h"

using namespace orvek::test;

namespace {

using Json = nlohmann::ordered_json;

// Nothing is added to CashFixture here. The tests let summary() give them a sequence, seed bills
// under its id and read the figures back through the same summary.
class CashSummaryByMethod : public CashFixture
{
};

TEST_F(CashSummaryByMethod, SumsEachMethodToTheCent)
{
    const Json open = summary();
    const Json sequenceId = open["sequence_id"];
    EXPECT_EQ(open["drawer_name"], "Main Drawer");
    // The opening cash is written after the sequence exists. It enters the Cash row's expected
    // amount but not its sales_amount, which stays at 10.40.
    backend.sql("UPDATE cash_sequences SET start_amount_cash = 5.0 WHERE id = ?", {sequenceId});
    for (int i = 0; i < 3; ++i)
        seedBill(sequenceId, {cash(0.10)});
    seedBill(sequenceId, {card(20.20)});
    // A split bill is one sale in each method it touches, so the TOTAL row counts 4 + 2 + 0 + 1 =
    // 7 sales while totals.sales counts 6 bills.
    seedBill(sequenceId, {cash(10.10), card(0.05)});
    seedBill(sequenceId, {cash(0.20)}, "refund");
    seedBill(sequenceId, {{kWalletMethod, "wallet", "Wallet", 1.10}});

    const Json figures = summary();
    struct Expected
    {
        const char *methodId;
        const char *method;
        double expected;
        std::int64_t salesCount;
        double salesAmount;
        bool allowDeclare;
    };
    // Rows are compared by position, so their order is part of the check. TOTAL's expected is
    // 15.20 + 20.25 + 0.00 + 1.10 = 36.55.
    const Expected rows[] = {
        {kCashMethod, "Cash", 15.20, 4, 10.40, true}, // 0.10 x 3 + 10.10 - 0.20 refunded + 5.00 opening
        {kCardMethod, "Card", 20.25, 2, 20.25, false},
        {kUpiMethod, "UPI", 0.00, 0, 0.00, false},    // a store method nobody paid with
        {kWalletMethod, "Wallet", 1.10, 1, 1.10, false}, // met only in the payments
        {"TOTAL", "TOTAL", 36.55, 7, 31.75, false},
    };
    ASSERT_EQ(figures["by_method"].size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Expected &want = rows[i];
        SCOPED_TRACE(want.method);
        const Json row = figures["by_method"][i];
        EXPECT_EQ(row["method"], want.method);
        // An exact comparison of doubles: adding 0.10 three times in floating point gives slightly
        // more than 0.30, so figures not summed in cents could fail here.
        EXPECT_EQ(row["expected"], want.expected);
        EXPECT_EQ(row["sales_count"], want.salesCount);
        EXPECT_EQ(row["sales_amount"], want.salesAmount);
        EXPECT_EQ(row["allow_declare"], want.allowDeclare);
        EXPECT_TRUE(row["declared"].is_null());
        EXPECT_TRUE(row["difference"].is_null());
        // The std::string makes this a comparison of text; two const char pointers would compare
        // addresses.
        EXPECT_EQ(row.contains("method_id"), std::string(want.methodId) != "TOTAL");
    }
    EXPECT_EQ(figures["totals"]["sales"], (Json{{"count", 6}, {"amount", 31.75}}));
    EXPECT_EQ(figures["totals"]["refunds"], (Json{{"count", 1}, {"amount", 0.2}}));
    // Net is 31.75 less the 0.20 refunded. The 5.00 of opening cash stays out of it, unlike in the
    // TOTAL row's 36.55.
    EXPECT_EQ(figures["totals"]["net"]["amount"], 31.55);
}

TEST_F(CashSummaryByMethod, AClosedSequenceAnswersWithWhatItsCloseRecorded)
{
    const Json sequenceId = summary()["sequence_id"];
    seedBill(sequenceId, {cash(10.10)});
    seedBill(sequenceId, {cash(20.20)});
    ASSERT_EQ(http->post("/rest/v1/rpc/rpc_cash_close_v2", closeBody(sequenceId, 30.30)).status, 200);

    const Json closed = summary(sequenceId);
    EXPECT_FALSE(closed["closed_at"].is_null());
    const Json cashRow = methodRow(closed, kCashMethod);
    EXPECT_EQ(cashRow["declared"], 30.3);
    EXPECT_EQ(cashRow["difference"], 0.0) << "10.10 + 20.20 declared as 30.30 matches exactly";
    EXPECT_EQ(cashRow["status"], "closed");

    // A bill slipped into the closed sequence afterwards changes nothing of its figures.
    seedBill(sequenceId, {cash(99.0)});
    // The whole answer is compared with the one read after the close, so a change in any row or
    // total would show.
    EXPECT_EQ(summary(sequenceId), closed);
}

TEST_F(CashSummaryByMethod, DrawersAreTheStoresOwnAndNotDeletedWhileInUse)
{
    const Json sequenceId = summary()["sequence_id"];
    const auto drawers = http->get("/rest/v1/cash_drawers?select=id,name,is_active").json();
    ASSERT_EQ(drawers.size(), 1u);
    EXPECT_EQ(drawers[0]["name"], "Main Drawer");
    EXPECT_EQ(drawers[0]["is_active"], true);
    const QString drawerPath = "/rest/v1/cash_drawers?id=eq." + QString::fromStdString(drawers[0]["id"]);

    auto cashier = memberWith({"pos.sale", "cash.drawer.view"});
    // The drawer is still in use at this point, so 403 rather than 409 shows that the missing
    // permission decides first.
    EXPECT_EQ(cashier->del(drawerPath).status, 403);

    const HttpResult inUse = http->del(drawerPath);
    EXPECT_EQ(inUse.status, 409);
    EXPECT_EQ(inUse.json()["details"], "cash_drawer_in_use");
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM cash_drawers"), 1);

    // With the sequence closed the same delete goes through: the open sequence was what held the
    // drawer. No bills were seeded, so 0 is declared.
    ASSERT_EQ(http->post("/rest/v1/rpc/rpc_cash_close_v2", closeBody(sequenceId, 0)).status, 200);
    EXPECT_EQ(http->del(drawerPath).status, 204);
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM cash_drawers"), 0);
}

} // namespace
