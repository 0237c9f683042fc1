// Purging transactions: which bills each way of choosing deletes, with their
// lines and payments; the open sequence's bills and other stores' stay.
#include "cash_fixture.h"

#include <QDateTime>

#include <set>

using namespace orvek::test;

namespace {

using Json = nlohmann::ordered_json;

class PurgeTransactions : public CashFixture
{
protected:
    void SetUp() override
    {
        CashFixture::SetUp();
        backend.sql("UPDATE store_settings SET time_zone = 'Asia/Kolkata' WHERE store_id = ?", {shop.storeId});
        const Json closedSequence = summary()["sequence_id"];
        bills["january"] = seedBill(closedSequence, {cash(1.0)}, "sale", "2026-01-10T10:00:00.000+00:00");
        bills["28 Feb late"] = seedBill(closedSequence, {cash(2.0)}, "sale", "2026-02-28T18:00:00.000+00:00"); // 23:30 IST
        bills["1 Mar early"] = seedBill(closedSequence, {card(3.0)}, "sale", "2026-02-28T19:00:00.000+00:00"); // 00:30 IST
        bills["mid March"] = seedBill(closedSequence, {cash(4.0)}, "sale", "2026-03-15T10:00:00.000+00:00");
        bills["yesterday"] = seedBill(closedSequence, {cash(5.0)}, "sale",
                                      QDateTime::currentDateTimeUtc().addDays(-1).toString("yyyy-MM-ddTHH:mm:ss.zzz+00:00").toStdString());
        backend.sql("UPDATE cash_sequences SET closed_at = '2026-11-01T00:00:00.000+00:00' WHERE id = ?", {closedSequence});
        const Json openSequence = summary()["sequence_id"];
        bills["old, open sequence"] = seedBill(openSequence, {cash(6.0)}, "sale", "2026-01-05T10:00:00.000+00:00");

        other = backend.createStoreWithMember("Other Shop");
        otherBill = seedBill(nullptr, {cash(7.0)}, "sale", "2026-01-01T10:00:00.000+00:00", other.storeId);
    }

    HttpResult purge(const Json &params, TestHttp *as = nullptr)
    {
        return (as ? *as : *http).post("/rest/v1/rpc/rpc_purge_transactions", params);
    }

    std::set<std::string> remaining()
    {
        std::set<std::string> names;
        for (const auto &[name, id] : bills)
            if (count("SELECT COUNT(*) AS n FROM bills WHERE id = ?", {id}) == 1)
                names.insert(name);
        return names;
    }

    std::map<std::string, std::string> bills;
    TestBackend::Member other;
    std::string otherBill;
};

TEST_F(PurgeTransactions, EachWayDeletesItsBills)
{
    const std::set<std::string> all{"january", "28 Feb late", "1 Mar early", "mid March", "yesterday", "old, open sequence"};
    struct Case
    {
        const char *name;
        Json params;
        std::set<std::string> left;
        std::int64_t keptOpen;
    };
    const Case cases[] = {
        {"before 1 March, sent with the device's offset", {{"p_dry_run", false}, {"p_to", "2026-03-01T00:00:00.000+05:30"}},
         {"1 Mar early", "mid March", "yesterday", "old, open sequence"}, 1},
        {"from 1 March on, sent without a zone: the store's clock", {{"p_dry_run", false}, {"p_from", "2026-03-01T00:00:00.000"}},
         {"january", "28 Feb late", "old, open sequence"}, 0},
        {"February, from inclusive and to exclusive",
         {{"p_dry_run", false}, {"p_from", "2026-02-01T00:00:00.000+05:30"}, {"p_to", "2026-03-01T00:00:00.000+05:30"}},
         {"january", "1 Mar early", "mid March", "yesterday", "old, open sequence"}, 0},
        {"keep the last 6 months", {{"p_dry_run", false}, {"p_keep_months", 6}}, {"yesterday", "old, open sequence"}, 1},
        {"everything", {{"p_dry_run", false}}, {"old, open sequence"}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp(); // each way on a store of its own
        const HttpResult answer = purge(c.params);
        ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
        EXPECT_EQ(remaining(), c.left);
        const std::int64_t deleted = static_cast<std::int64_t>(all.size() - c.left.size());
        EXPECT_EQ(answer.json()["bills"], deleted);
        EXPECT_EQ(answer.json()["payments"], deleted);
        EXPECT_EQ(answer.json()["bill_line_items"], deleted);
        EXPECT_EQ(answer.json()["kept_open_sequence"], c.keptOpen);
        EXPECT_EQ(count("SELECT COUNT(*) AS n FROM payments WHERE bill_id NOT IN (SELECT id FROM bills)"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) AS n FROM bills WHERE id = ?", {otherBill}), 1);
    }
}

TEST_F(PurgeTransactions, DryRunCountsAndNothingLeftAnswersNull)
{
    const HttpResult dry = purge({{"p_dry_run", true}});
    ASSERT_EQ(dry.status, 200);
    EXPECT_EQ(dry.json()["bills"], 5);
    EXPECT_EQ(dry.json()["dry_run"], true);
    EXPECT_EQ(remaining().size(), 6u);

    EXPECT_EQ(purge({{"p_dry_run", false}}).json()["bills"], 5);
    const HttpResult again = purge({{"p_dry_run", false}});
    EXPECT_EQ(again.status, 200);
    EXPECT_TRUE(again.json().is_null()) << again.body.toStdString();
}

TEST_F(PurgeTransactions, RefusesCashiersAndBadRequests)
{
    auto cashier = memberWith({"pos.sale", "cash.close.perform"});
    const HttpResult refused = purge({{"p_dry_run", false}}, cashier.get());
    EXPECT_EQ(refused.status, 403);
    EXPECT_EQ(refused.json()["code"], "42501");

    const Json bad[] = {
        {{"p_dry_run", false}, {"p_keep_months", 0}},
        {{"p_dry_run", false}, {"p_keep_months", 121}},
        {{"p_dry_run", false}, {"p_keep_months", 6}, {"p_to", "2026-03-01"}},
        {{"p_dry_run", false}, {"p_from", "2026-03-01T00:00:00.000"}, {"p_to", "2026-03-01T00:00:00.000"}},
        {{"p_dry_run", false}, {"p_from", "2026-04-01"}, {"p_to", "2026-03-01"}},
        {{"p_dry_run", false}, {"p_to", "the first of March"}},
        {{"p_dry_run", false}, {"p_from", "2026-02-30T00:00:00"}},
    };
    for (const Json &params : bad) {
        SCOPED_TRACE(params.dump());
        EXPECT_EQ(purge(params).status, 400);
    }
    EXPECT_EQ(remaining().size(), 6u);
}

} // namespace
