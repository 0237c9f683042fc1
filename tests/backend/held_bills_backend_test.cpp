// "held_bills" through the generic REST layer (JSON-path filters on "data") and
// the document numbering procedure, with several terminals asking at once.
#include "member_fixture.h"

#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <set>

using namespace orvek::test;
using json = nlohmann::ordered_json;

namespace {

// Creates held bills as one shop's member and checks which rows the REST filters return, then
// calls the numbering procedure alone, from another store and from several threads. The tests
// share two helpers: `hold` inserts a row through the API and `idsOf` reduces an answer to order
// numbers that can be compared. Requests go out through the fixture's `http` client, and a second
// store or an anonymous client stands in for callers outside the shop.
class HeldBillsBackend : public MemberFixture
{
protected:
    // The Prefer header makes the insert answer with the stored row, which `at(0)` takes out of
    // the returned array. A failed status is recorded but does not stop the helper.
    json hold(const json &data, const std::string &mode)
    {
        const auto r = http->post("/rest/v1/held_bills",
                                  {{"store_id", shop.storeId}, {"user_id", shop.userId}, {"data", data},
                                   {"status", "active"}, {"created_at", "2026-01-05T10:00:00.000"}, {"mode", mode}},
                                  {{"Prefer", "return=representation"}});
        EXPECT_EQ(r.status, 201) << r.body.toStdString();
        return r.json().at(0);
    }

    // Reads the number from inside `data`, so a query passed here must select `data` or `at`
    // throws. Sorting keeps the comparison independent of the order rows come back in.
    std::vector<std::string> idsOf(const HttpResult &r)
    {
        std::vector<std::string> ids;
        for (const auto &row : r.json())
            ids.push_back(row.at("data").at("order_number"));
        std::sort(ids.begin(), ids.end());
        return ids;
    }
};

TEST_F(HeldBillsBackend, FiltersReachIntoTheOrderData)
{
    hold({{"order_number", "A-17"}, {"table_id", "t1"}, {"items", json::array()}}, "restaurant");
    hold({{"order_number", "A-18"}, {"table_id", "t2"}}, "restaurant");
    hold({{"order_number", "B-170"}}, "standard");

    const auto byTable = http->get("/rest/v1/held_bills?select=id,data&data->>table_id=eq.t1&mode=eq.restaurant");
    ASSERT_EQ(byTable.status, 200) << byTable.body.toStdString();
    EXPECT_EQ(idsOf(byTable), (std::vector<std::string>{"A-17"}));

    // The percent signs are wildcards and must be URL-encoded. "17" occurs in A-17 and B-170 but
    // not in A-18.
    const auto search = http->get("/rest/v1/held_bills?select=id,data&data->>order_number=ilike."
                                  + TestHttp::encode("%17%"));
    EXPECT_EQ(idsOf(search), (std::vector<std::string>{"A-17", "B-170"}));

    const auto standard = http->get("/rest/v1/held_bills?select=id,data&or=(mode.eq.standard,mode.is.null)");
    EXPECT_EQ(idsOf(standard), (std::vector<std::string>{"B-170"}));
}

TEST_F(HeldBillsBackend, AnotherStoreSeesNoneOfTheRows)
{
    hold({{"order_number", "1"}}, "standard");
    const auto other = backend.createStoreWithMember("Shop B");
    // The query names no store, so the empty answer has to come from the caller's own session.
    const auto r = backend.clientFor(other)->get("/rest/v1/held_bills?select=id");
    ASSERT_EQ(r.status, 200);
    EXPECT_TRUE(r.json().empty());
}

int numberOf(const HttpResult &r)
{
    return std::stoi(r.json().at(0).at("number_text").get<std::string>());
}

TEST_F(HeldBillsBackend, NumbersCountPerStoreAndKind)
{
    EXPECT_EQ(numberOf(http->post("/rest/v1/rpc/rpc_next_doc_number", {{"p_kind", "order"}})), 1);
    EXPECT_EQ(numberOf(http->post("/rest/v1/rpc/rpc_next_doc_number", {{"p_kind", "order"}})), 2);
    // The order counter already stands at 2, yet the first invoice gets 1.
    EXPECT_EQ(numberOf(http->post("/rest/v1/rpc/rpc_next_doc_number", {{"p_kind", "invoice"}})), 1);

    const auto other = backend.createStoreWithMember("Shop B");
    EXPECT_EQ(numberOf(backend.clientFor(other)->post("/rest/v1/rpc/rpc_next_doc_number", {{"p_kind", "order"}})), 1);
}

TEST_F(HeldBillsBackend, NumberingRefusesStrangersAndBadKinds)
{
    EXPECT_EQ(backend.anonymousClient()->post("/rest/v1/rpc/rpc_next_doc_number", {{"p_kind", "order"}}).status, 401);
    EXPECT_EQ(http->post("/rest/v1/rpc/rpc_next_doc_number", {{"p_kind", 5}}).status, 400);
    EXPECT_EQ(http->post("/rest/v1/rpc/rpc_next_doc_number", {{"p_kind", ""}}).status, 400);
}

TEST_F(HeldBillsBackend, ConcurrentTerminalsNeverShareANumber)
{
    constexpr int terminals = 6, perTerminal = 15;
    std::mutex guard;
    std::vector<int> numbers;
    std::vector<int> failures;
    std::vector<QThread *> threads;
    for (int t = 0; t < terminals; ++t) {
        threads.push_back(QThread::create([&] {
            auto client = backend.clientFor(shop); // its own connections
            for (int i = 0; i < perTerminal; ++i) {
                const auto r = client->post("/rest/v1/rpc/rpc_next_doc_number", {{"p_kind", "order"}});
                // Taken only after the request has returned, so requests overlap and just the
                // shared vectors are serialised.
                std::lock_guard lock(guard);
                if (r.status == 200)
                    numbers.push_back(numberOf(r));
                else
                    failures.push_back(r.status);
            }
        }));
        threads.back()->start();
    }
    // Every thread is joined before the first ASSERT, because an early return would destroy the
    // locals they capture by reference.
    for (auto *thread : threads) {
        thread->wait();
        delete thread;
    }
    EXPECT_TRUE(failures.empty());
    // Stops here on a shortfall, so `begin` and `rbegin` below never read an empty set.
    ASSERT_EQ(numbers.size(), std::size_t(terminals * perTerminal));
    const std::set<int> distinct(numbers.begin(), numbers.end());
    EXPECT_EQ(distinct.size(), numbers.size()) << "a number was issued twice";
    EXPECT_EQ(*distinct.begin(), 1);
    // 90 distinct numbers running from 1 to 90 also leave no gap.
    EXPECT_EQ(*distinct.rbegin(), terminals * perTerminal);
}

} // namespace
