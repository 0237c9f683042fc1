// The cash-sequence summary: the latest open sequence (opened on first call),
// its figures from the store's bills, and store isolation.
#include "support/test_backend.h"
#include "support/test_http.h"

#include <gtest/gtest.h>

using namespace orvek::test;
using json = nlohmann::ordered_json;

namespace {

// Checks the cash-sequence summary by seeding bills straight into the database and then asking for
// the figures over HTTP as a signed-in member. SetUp creates a store and gives the client its
// token, so every summary() call answers for that store. A sequence must exist before bills can
// point at it, so tests that seed bills for one call the endpoint first, take the id it opened and
// pass it to seedBill.
class CashSequenceSummary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        shop = backend.createStoreWithMember("Corner Shop");
        http.setToken(QString::fromStdString(shop.accessToken));
    }

    // A null id asks for the store's open sequence. The status is checked with EXPECT because
    // ASSERT macros need a function that returns void.
    json summary(const json &params = json{{"p_sequence_id", nullptr}})
    {
        const auto result = http.post("/rest/v1/rpc/rpc_cash_sequence_summary", params);
        EXPECT_EQ(result.status, 200) << result.body.toStdString();
        return result.json();
    }

    // sequenceId is JSON rather than a string so that null can be passed for a bill outside any
    // sequence. The shared counter keeps bill ids distinct even when one test seeds two stores.
    void seedBill(const std::string &storeId, const json &sequenceId, const std::string &type, double total,
                  double tax = 0.0, double discount = 0.0, bool deleted = false)
    {
        backend.sql("INSERT INTO bills (id, store_id, sequence_id, transaction_type, grand_total, total_tax, "
                    "total_discount, is_deleted) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                    {"bill-" + std::to_string(++billCounter), storeId, sequenceId, type, total, tax, discount,
                     deleted ? 1 : 0});
    }

    TestBackend backend;
    // Must stay declared after backend: members are initialised in declaration order, and this one
    // reads the backend's URL and key.
    TestHttp http{backend.url(), backend.anonKey()};
    TestBackend::Member shop;
    int billCounter = 0;
};

TEST_F(CashSequenceSummary, OpensTheFirstSequenceWithZeroFigures)
{
    const json first = summary();
    EXPECT_EQ(first["sequence_no"], 1);
    EXPECT_TRUE(first["sequence_id"].is_string());
    EXPECT_TRUE(first["opened_at"].is_string());
    EXPECT_TRUE(first["closed_at"].is_null());
    EXPECT_EQ(first["totals"]["sales"], (json{{"count", 0}, {"amount", 0.0}}));
    // JSON comparison treats 0 and 0.0 as equal, so the check above would also pass for an
    // integer; this one requires a float.
    EXPECT_TRUE(first["totals"]["sales"]["amount"].is_number_float());
    // A store without payment methods has only the total row.
    ASSERT_EQ(first["by_method"].size(), 1u);
    EXPECT_EQ(first["by_method"][0]["method"], "TOTAL");
    EXPECT_EQ(first["by_method"][0]["expected"], 0.0);

    // The same open sequence answers again; no second one is opened.
    const json again = summary();
    EXPECT_EQ(again["sequence_id"], first["sequence_id"]);
    EXPECT_EQ(backend.sql("SELECT COUNT(*) AS n FROM cash_sequences").front()["n"], 1);
}

TEST_F(CashSequenceSummary, CountsTheSequencesBillsOnly)
{
    const json sequenceId = summary()["sequence_id"];
    seedBill(shop.storeId, sequenceId, "sale", 100.0, 5.0);
    seedBill(shop.storeId, sequenceId, "sale", 20.456, 1.0, 2.0);
    seedBill(shop.storeId, sequenceId, "Refund", -10.0, -0.5);
    seedBill(shop.storeId, sequenceId, "sale", 999.0, 0.0, 0.0, /*deleted=*/true);
    seedBill(shop.storeId, nullptr, "sale", 50.0); // belongs to no sequence

    const json totals = summary()["totals"];
    // 100 + 20.456 = 120.456, reported as 120.46. The deleted 999 and the 50 without a sequence
    // are in neither count nor amount.
    EXPECT_EQ(totals["sales"], (json{{"count", 2}, {"amount", 120.46}}));
    // The refund is stored as -10 under the type "Refund" but reported as a positive 10.
    EXPECT_EQ(totals["refunds"], (json{{"count", 1}, {"amount", 10.0}}));
    // The refund's negative tax lowers the sum: 5 + 1 - 0.5 = 5.5.
    EXPECT_EQ(totals["taxes"]["amount"], 5.5);
    // Only the bill with a discount is counted, not both sales.
    EXPECT_EQ(totals["discounts"], (json{{"count", 1}, {"amount", 2.0}}));
    EXPECT_EQ(totals["net"]["amount"], 110.46);
}

TEST_F(CashSequenceSummary, ClosedSequenceGivesWayToTheNextNumber)
{
    const json first = summary();
    // The sequence is closed directly in the database, so the next summary without an id finds
    // none open and opens number 2.
    backend.sql("UPDATE cash_sequences SET closed_at = '2024-05-01T10:00:00.000+00:00' WHERE id = ?",
                {first["sequence_id"]});
    const json second = summary();
    EXPECT_EQ(second["sequence_no"], 2);
    EXPECT_NE(second["sequence_id"], first["sequence_id"]);

    // A named sequence answers even when closed.
    const json named = summary(json{{"p_sequence_id", first["sequence_id"]}});
    EXPECT_EQ(named["sequence_no"], 1);
    EXPECT_EQ(named["closed_at"], "2024-05-01T10:00:00.000+00:00");
}

TEST_F(CashSequenceSummary, AnotherStoresSequenceAndBillsStayHidden)
{
    const auto other = backend.createStoreWithMember("Other Shop");
    TestHttp otherHttp(backend.url(), backend.anonKey());
    otherHttp.setToken(QString::fromStdString(other.accessToken));
    const json otherSequence =
        otherHttp.post("/rest/v1/rpc/rpc_cash_sequence_summary", json{{"p_sequence_id", nullptr}}).json()["sequence_id"];
    seedBill(other.storeId, otherSequence, "sale", 70.0);

    EXPECT_EQ(summary()["totals"]["sales"]["count"], 0);
    // The sequence exists, but naming it from this store gets the "not found" answer.
    const auto named = http.post("/rest/v1/rpc/rpc_cash_sequence_summary", json{{"p_sequence_id", otherSequence}});
    EXPECT_EQ(named.status, 400);
    EXPECT_EQ(named.json()["message"], "Cash sequence not found");

    // Comes last because the client has no token from here on.
    http.clearToken();
    EXPECT_EQ(http.post("/rest/v1/rpc/rpc_cash_sequence_summary", json{{"p_sequence_id", nullptr}}).status, 401);
}

} // namespace
