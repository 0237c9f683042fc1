// Two terminals of one shop and one held order: the backend's conditional
// claim lets one terminal open it and tells the other who has it; a terminal
// lets go of it by giving it back or deleting it; a table taken over takes its
// orders with it. The member may be the same on both terminals (one session
// each): what tells them apart is the terminal.
#include "member_fixture.h"

#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <mutex>
#include <set>

using namespace orvek::test;
using json = nlohmann::ordered_json;

namespace {

class HeldOrderClaims : public MemberFixture
{
protected:
    void SetUp() override
    {
        MemberFixture::SetUp();
        backend.sql("UPDATE store_members SET display_name = 'Asha' WHERE id = ?", {shop.memberId});
        // The same member signed in on a second terminal: a session of its own.
        secondSession = backend.issueSession({shop.userId, shop.phone, shop.memberId, shop.storeId, ""}).accessToken;
        second = backend.anonymousClient();
        second->setToken(QString::fromStdString(secondSession));
    }

    std::string heldOrder(const json &data = json{{"order_number", "7"}}, const json &claimedBy = nullptr)
    {
        json row{{"store_id", shop.storeId}, {"user_id", shop.userId}, {"data", data}, {"status", "active"},
                 {"mode", "standard"}};
        if (!claimedBy.is_null())
            row["claimed_by_device"] = claimedBy;
        const auto r = http->post("/rest/v1/held_bills?select=id", row, {{"Prefer", "return=representation"}});
        EXPECT_EQ(r.status, 201) << r.body.toStdString();
        return r.json().at(0).at("id");
    }

    static json claim(TestHttp &terminal, const std::string &id, const std::string &device)
    {
        const auto r = terminal.post("/rest/v1/rpc/claim_held_order", {{"p_held_order_id", id}, {"p_device", device}});
        EXPECT_EQ(r.status, 200) << r.body.toStdString();
        return r.json().is_array() && !r.json().empty() ? r.json().at(0) : json();
    }

    static bool giveBack(TestHttp &terminal, const std::string &id, const std::string &device)
    {
        const auto r = terminal.post("/rest/v1/rpc/give_back_held_order",
                                     {{"p_held_order_id", id}, {"p_device", device}});
        EXPECT_EQ(r.status, 200) << r.body.toStdString();
        return r.json().at(0).at("given_back").get<bool>();
    }

    json holderOf(const std::string &id)
    {
        const auto rows = backend.sql("SELECT claimed_by_device FROM held_bills WHERE id = ?", {id});
        return rows.empty() ? json("gone") : rows.front()["claimed_by_device"];
    }

    std::string secondSession;
    std::unique_ptr<TestHttp> second;
};

TEST_F(HeldOrderClaims, OneTerminalHasAnOrderUntilItLetsGo)
{
    const std::string id = heldOrder();
    struct Step
    {
        const char *what;
        std::function<json()> act;
        std::string state;        // of the claim's answer ("" for a give back)
        json holderAfter;
    };
    const std::vector<Step> steps = {
        {"the first terminal opens it", [&] { return claim(*http, id, "terminal-1"); }, "claimed", "terminal-1"},
        {"the second is told who has it", [&] { return claim(*second, id, "terminal-2"); }, "taken", "terminal-1"},
        {"the first opens it again", [&] { return claim(*http, id, "terminal-1"); }, "claimed", "terminal-1"},
        {"the second cannot give back what it does not hold",
         [&] { return json(giveBack(*second, id, "terminal-2")); }, "", "terminal-1"},
        {"the first gives it back", [&] { return json(giveBack(*http, id, "terminal-1")); }, "", nullptr},
        {"now the second opens it", [&] { return claim(*second, id, "terminal-2"); }, "claimed", "terminal-2"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        const json answer = step.act();
        if (!step.state.empty()) {
            EXPECT_EQ(answer["state"], step.state) << answer.dump();
            EXPECT_EQ(answer["holder_device"], step.holderAfter);
            EXPECT_EQ(answer["holder_member_id"], shop.memberId);
            EXPECT_EQ(answer["holder_name"], "Asha");
        }
        EXPECT_EQ(holderOf(id), step.holderAfter);
    }
    // Deleted (paid, removed, restored into a device copy): it is gone for both.
    EXPECT_EQ(http->del(QString::fromStdString("/rest/v1/held_bills?id=eq." + id)).status, 204);
    EXPECT_EQ(claim(*http, id, "terminal-1")["state"], "gone");
    EXPECT_FALSE(giveBack(*second, id, "terminal-2"));
}

TEST_F(HeldOrderClaims, ARowMadeByATerminalIsThatTerminalsAndOnlyTheClaimCallsMoveIt)
{
    // The order on a terminal's screen saves itself as a new row naming that terminal.
    const std::string id = heldOrder(json{{"order_number", "8"}}, "terminal-1");
    EXPECT_EQ(claim(*second, id, "terminal-2")["state"], "taken");

    struct Write
    {
        const char *what;
        json patch;
    };
    const std::vector<Write> refused = {
        {"moving the holder", {{"claimed_by_device", "terminal-2"}}},
        {"clearing the holder", {{"claimed_by_device", nullptr}}},
        {"naming a member", {{"claimed_by_member_id", shop.memberId}}},
        {"backdating the claim", {{"claimed_at", "2020-01-01T00:00:00.000+00:00"}}},
    };
    for (const Write &w : refused) {
        SCOPED_TRACE(w.what);
        const auto r = second->patch(QString::fromStdString("/rest/v1/held_bills?id=eq." + id), w.patch);
        EXPECT_EQ(r.status, 403) << r.body.toStdString();
        EXPECT_EQ(holderOf(id), "terminal-1");
    }
    // Saving the order's data leaves the holder alone.
    EXPECT_EQ(http->patch(QString::fromStdString("/rest/v1/held_bills?id=eq." + id),
                          {{"data", {{"order_number", "8"}, {"items", json::array()}}}}).status, 204);
    EXPECT_EQ(holderOf(id), "terminal-1");
    // A new row cannot say who claimed it, nor when.
    const auto made = second->post("/rest/v1/held_bills", {{"store_id", shop.storeId},
                                                          {"claimed_by_member_id", shop.memberId}});
    EXPECT_EQ(made.status, 403) << made.body.toStdString();
}

TEST_F(HeldOrderClaims, ATableTakenOverTakesItsOrders)
{
    const std::string table = "00000000-0000-4000-8000-00000000007a";
    backend.sql("INSERT INTO restaurant_tables (id, store_id, code, status, locked_by_member_id, locked_by_device) "
                "VALUES (?, ?, 'T1', 'locked', ?, 'terminal-1')",
                {table, shop.storeId, shop.memberId});
    const std::string id = heldOrder(json{{"order_number", "9"}, {"table_id", table}});
    EXPECT_EQ(claim(*http, id, "terminal-1")["state"], "claimed");
    EXPECT_EQ(claim(*second, id, "terminal-2")["state"], "taken");
    // The second terminal takes the table over (the unlock right's road): the order follows.
    backend.sql("UPDATE restaurant_tables SET locked_by_device = 'terminal-2' WHERE id = ?", {table});
    EXPECT_EQ(claim(*second, id, "terminal-2")["state"], "claimed");
    EXPECT_EQ(claim(*http, id, "terminal-1")["state"], "taken");
}

TEST_F(HeldOrderClaims, RefusesBadArgumentsAndStrangers)
{
    const std::string id = heldOrder();
    struct Case
    {
        const char *what;
        json body;
        int status;
    };
    const std::vector<Case> cases = {
        {"no terminal", {{"p_held_order_id", id}}, 400},
        {"an empty terminal", {{"p_held_order_id", id}, {"p_device", ""}}, 400},
        {"a terminal name of 201 characters", {{"p_held_order_id", id}, {"p_device", std::string(201, 't')}}, 400},
        {"no order", {{"p_device", "terminal-1"}}, 400},
        {"an argument it does not take", {{"p_held_order_id", id}, {"p_device", "t"}, {"p_force", true}}, 404},
    };
    for (const char *procedure : {"claim_held_order", "give_back_held_order"}) {
        const QString path = QString::fromLatin1("/rest/v1/rpc/") + procedure;
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(procedure) + ": " + c.what);
            EXPECT_EQ(http->post(path, c.body).status, c.status);
        }
        EXPECT_EQ(backend.anonymousClient()->post(path, {{"p_held_order_id", id}, {"p_device", "t"}}).status, 401);
    }
    EXPECT_TRUE(holderOf(id).is_null());
}

// Both terminals reach for the same orders at the same moment, from threads
// and connections of their own, and ask for order numbers in between: each
// order is opened by exactly one, the other is told that one has it, and no
// order number is issued twice.
TEST_F(HeldOrderClaims, TerminalsReachingAtOnceOpenEachOrderOnce)
{
    constexpr int kOrders = 30;
    std::vector<std::string> ids;
    for (int i = 0; i < kOrders; ++i)
        ids.push_back(heldOrder(json{{"order_number", std::to_string(i)}}));

    std::mutex guard;
    std::map<std::string, std::vector<json>> answers;
    std::vector<long long> numbers;
    std::vector<int> failures;
    std::vector<QThread *> threads;
    for (const auto &[token, device] : {std::pair{shop.accessToken, std::string("terminal-1")},
                                        std::pair{secondSession, std::string("terminal-2")}}) {
        threads.push_back(QThread::create([&, token, device] {
            auto terminal = backend.anonymousClient(); // its own connections
            terminal->setToken(QString::fromStdString(token));
            for (const std::string &id : ids) {
                const auto claimed = terminal->post("/rest/v1/rpc/claim_held_order",
                                                    {{"p_held_order_id", id}, {"p_device", device}});
                const auto number = terminal->post("/rest/v1/rpc/rpc_next_doc_number", {{"p_kind", "order"}});
                std::lock_guard lock(guard);
                if (claimed.status != 200 || number.status != 200) {
                    failures.push_back(claimed.status != 200 ? claimed.status : number.status);
                    continue;
                }
                json answer = claimed.json().at(0);
                answer["asked_by"] = device;
                answers[id].push_back(answer);
                numbers.push_back(number.json().at(0).at("number").get<long long>());
            }
        }));
        threads.back()->start();
    }
    for (auto *thread : threads) {
        thread->wait();
        delete thread;
    }
    ASSERT_TRUE(failures.empty());
    for (const std::string &id : ids) {
        SCOPED_TRACE(id);
        const auto &both = answers[id];
        ASSERT_EQ(both.size(), 2u);
        const int winners = int(both[0]["state"] == "claimed") + int(both[1]["state"] == "claimed");
        ASSERT_EQ(winners, 1) << both[0].dump() << " " << both[1].dump();
        const json &winner = both[0]["state"] == "claimed" ? both[0] : both[1];
        const json &loser = both[0]["state"] == "claimed" ? both[1] : both[0];
        EXPECT_EQ(loser["state"], "taken");
        EXPECT_EQ(loser["holder_device"], winner["asked_by"]);
        EXPECT_EQ(holderOf(id), winner["asked_by"]);
    }
    const std::set<long long> distinct(numbers.begin(), numbers.end());
    EXPECT_EQ(distinct.size(), numbers.size()) << "an order number was issued twice";
    EXPECT_EQ(distinct.size(), size_t(2 * kOrders));
}

} // namespace
