// Two terminals of one shop and one held order: the backend's conditional
// claim lets one terminal open it and tells the other who has it. A terminal is
// its signed-in session (one per sign-in, kept across token renewals): the same
// member signed in twice is two terminals, and nothing a client names moves a
// claim. The holder alone changes or deletes a claimed order; a claim lapses
// after the lease unless renewed; a table's order comes along with the table
// only to whom the board let take it over. No answer shows a session.
#include "member_fixture.h"

#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <set>

using namespace orvek::test;
using json = nlohmann::ordered_json;

namespace {

constexpr auto kTableId = "00000000-0000-4000-8000-00000000007a";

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
        firstSessionId = sessionOf(shop.accessToken);
        secondSessionId = sessionOf(secondSession);
    }

    // A held order made by a terminal over REST, as its sales screen saves one: that
    // terminal's from the start.
    std::string heldOrder(TestHttp &terminal, const json &data = json{{"order_number", "7"}})
    {
        const json row{{"store_id", shop.storeId}, {"user_id", shop.userId}, {"data", data}, {"status", "active"},
                       {"mode", data.contains("table_id") ? "restaurant" : "standard"}};
        const auto r = terminal.post("/rest/v1/held_bills?select=id", row, {{"Prefer", "return=representation"}});
        EXPECT_EQ(r.status, 201) << r.body.toStdString();
        return r.status == 201 ? r.json().at(0).at("id").get<std::string>() : std::string();
    }

    // A held order nobody holds, as a hold leaves it.
    std::string freeOrder(const json &data = json{{"order_number", "7"}})
    {
        const std::string id = heldOrder(*http, data);
        EXPECT_TRUE(giveBack(*http, id));
        return id;
    }

    static json claim(TestHttp &terminal, const std::string &id, bool takeOver = false)
    {
        json body{{"p_held_order_id", id}};
        if (takeOver)
            body["p_take_over"] = true;
        const auto r = terminal.post("/rest/v1/rpc/claim_held_order", body);
        EXPECT_EQ(r.status, 200) << r.body.toStdString();
        return r.json().is_array() && !r.json().empty() ? r.json().at(0) : json();
    }

    static bool giveBack(TestHttp &terminal, const std::string &id)
    {
        const auto r = terminal.post("/rest/v1/rpc/give_back_held_order", {{"p_held_order_id", id}});
        EXPECT_EQ(r.status, 200) << r.body.toStdString();
        return r.json().is_array() && r.json().at(0).at("given_back").get<bool>();
    }

    // Which terminal's session holds the order: "first", "second", "nobody", "gone",
    // or "another" for a session of neither.
    std::string holderOf(const std::string &id)
    {
        const auto rows = backend.sql("SELECT claimed_by_session FROM held_bills WHERE id = ?", {id});
        if (rows.empty())
            return "gone";
        const json session = rows.front()["claimed_by_session"];
        if (session.is_null())
            return "nobody";
        if (session == firstSessionId)
            return "first";
        return session == secondSessionId ? "second" : "another";
    }

    // The session an access token was issued for, as the backend keeps it.
    json sessionOf(const std::string &accessToken)
    {
        auto terminal = backend.anonymousClient();
        terminal->setToken(QString::fromStdString(accessToken));
        // A throwaway row stamped by that session names it.
        const auto r = terminal->post("/rest/v1/held_bills?select=id", {{"store_id", shop.storeId}},
                                      {{"Prefer", "return=representation"}});
        const std::string id = r.json().at(0).at("id");
        const auto rows = backend.sql("SELECT claimed_by_session FROM held_bills WHERE id = ?", {id});
        backend.sql("DELETE FROM held_bills WHERE id = ?", {id});
        return rows.front()["claimed_by_session"];
    }

    // The claim made `seconds` longer ago than it was.
    void ageClaim(const std::string &id, int seconds)
    {
        backend.sql("UPDATE held_bills SET claimed_at = strftime('%Y-%m-%dT%H:%M:%f+00:00', claimed_at, ?) "
                    "WHERE id = ?",
                    {"-" + std::to_string(seconds) + " seconds", id});
    }

    int lease() const { return backend.config().heldOrderLeaseSeconds; }

    std::string secondSession;
    json firstSessionId;
    json secondSessionId;
    std::unique_ptr<TestHttp> second;
};

TEST_F(HeldOrderClaims, OneTerminalHasAnOrderUntilItLetsGo)
{
    const std::string id = heldOrder(*http);
    struct Step
    {
        const char *what;
        std::function<json()> act;
        std::string state; // of the claim's answer ("" for a give back)
        std::string holderAfter;
    };
    const std::vector<Step> steps = {
        {"the terminal that made it has it", [] { return json(); }, "", "first"},
        {"the second is told who has it", [&] { return claim(*second, id); }, "taken", "first"},
        {"the first renews it", [&] { return claim(*http, id); }, "claimed", "first"},
        {"the second cannot give back what it does not hold", [&] { return json(giveBack(*second, id)); }, "",
         "first"},
        {"the first holds it and gives it back", [&] { return json(giveBack(*http, id)); }, "", "nobody"},
        {"now the second opens it", [&] { return claim(*second, id); }, "claimed", "second"},
        {"and the first is told", [&] { return claim(*http, id); }, "taken", "second"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        const json answer = step.act();
        if (!step.state.empty()) {
            EXPECT_EQ(answer["state"], step.state) << answer.dump();
            EXPECT_EQ(answer["holder_member_id"], shop.memberId);
            EXPECT_EQ(answer["holder_name"], "Asha");
            EXPECT_EQ(answer["lease_seconds"], lease());
            // Who holds it is a member; the terminal's session is never named.
            std::vector<std::string> keys;
            for (const auto &[key, value] : answer.items())
                keys.push_back(key);
            EXPECT_EQ(keys, (std::vector<std::string>{"held_order_id", "state", "holder_member_id", "holder_name",
                                                      "lease_seconds"}));
        }
        EXPECT_EQ(holderOf(id), step.holderAfter);
    }
    // Deleted (paid, removed) by its holder: it has ended for both.
    EXPECT_EQ(second->del(QString::fromStdString("/rest/v1/held_bills?id=eq." + id)).status, 204);
    EXPECT_EQ(claim(*http, id)["state"], "closed");
    EXPECT_FALSE(giveBack(*second, id));
}

// An order that ended (a terminal's copy of it must not open again) is told from
// one this backend never had; the ends are the store's own, kept 30 days, and go
// with the store.
TEST_F(HeldOrderClaims, AnOrderThatEndedIsToldFromOneNeverKnown)
{
    const std::string paid = heldOrder(*http);
    ASSERT_EQ(http->del(QString::fromStdString("/rest/v1/held_bills?id=eq." + paid)).status, 204);
    EXPECT_EQ(claim(*second, paid)["state"], "closed");
    EXPECT_EQ(claim(*second, "00000000-0000-4000-8000-0000000000ff")["state"], "gone");
    const auto ended = http->get(QString::fromStdString("/rest/v1/held_bill_closures?select=id&id=eq." + paid));
    EXPECT_EQ(ended.json(), json::array({{{"id", paid}}})) << ended.body.toStdString();
    // Only the backend writes them.
    EXPECT_EQ(http->del(QString::fromStdString("/rest/v1/held_bill_closures?id=eq." + paid)).status / 100, 4);
    EXPECT_EQ(backend.sql("SELECT count(*) AS n FROM held_bill_closures WHERE id = ?", {paid}).front()["n"], 1);

    // Another store's member asking for the same id: nothing of this store's.
    const auto other = backend.createStoreWithMember("Other Shop");
    EXPECT_EQ(claim(*backend.clientFor(other), paid)["state"], "gone");

    // An end older than 30 days goes when another order ends.
    backend.sql("UPDATE held_bill_closures SET closed_at = '2000-01-01T00:00:00.000+00:00'");
    const std::string cleared = heldOrder(*http, json{{"order_number", "8"}});
    ASSERT_EQ(http->del(QString::fromStdString("/rest/v1/held_bills?id=eq." + cleared)).status, 204);
    EXPECT_EQ(claim(*http, paid)["state"], "gone");
    EXPECT_EQ(claim(*http, cleared)["state"], "closed");

    // A store deleted with an order still open keeps nothing of it.
    heldOrder(*http, json{{"order_number", "9"}});
    backend.sql("DELETE FROM stores WHERE id = ?", {shop.storeId});
    EXPECT_EQ(backend.sql("SELECT count(*) AS n FROM held_bill_closures WHERE store_id = ?", {shop.storeId})
                  .front()["n"],
              0);
    EXPECT_EQ(backend.sql("SELECT count(*) AS n FROM held_bills WHERE store_id = ?", {shop.storeId}).front()["n"], 0);
}

// Only the terminal that has the order open changes or deletes it; a refusal says
// which member has it and nothing of their terminal.
TEST_F(HeldOrderClaims, OnlyTheHolderChangesAClaimedOrder)
{
    const std::string id = heldOrder(*http);
    const json holderSession = backend.sql("SELECT claimed_by_session FROM held_bills WHERE id = ?", {id})
                                   .front()["claimed_by_session"];
    ASSERT_TRUE(holderSession.is_string());
    const QString path = QString::fromStdString("/rest/v1/held_bills?id=eq." + id);
    struct Write
    {
        const char *what;
        std::function<HttpResult(TestHttp &)> send;
        int status;
    };
    const std::vector<Write> refused = {
        {"saving the order's data", [&](TestHttp &t) { return t.patch(path, {{"data", {{"order_number", "8"}}}}); },
         409},
        {"deleting it", [&](TestHttp &t) { return t.del(path); }, 409},
        {"sending it to the kitchen",
         [&](TestHttp &t) {
             return t.post("/functions/v1/kot_and_render", {{"held_bill_id", id}, {"print_type", "combined"}});
         },
         409},
        {"moving the holder", [&](TestHttp &t) { return t.patch(path, {{"claimed_by_member_id", nullptr}}); }, 403},
        {"backdating the claim",
         [&](TestHttp &t) { return t.patch(path, {{"claimed_at", "2020-01-01T00:00:00.000+00:00"}}); }, 403},
        {"naming a session", [&](TestHttp &t) { return t.patch(path, {{"claimed_by_session", "x"}}); }, 400},
    };
    for (const Write &w : refused) {
        SCOPED_TRACE(w.what);
        const auto r = w.send(*second);
        EXPECT_EQ(r.status, w.status) << r.body.toStdString();
        EXPECT_EQ(r.body.indexOf(QByteArray::fromStdString(holderSession.get<std::string>())), -1);
        if (w.status == 409) {
            EXPECT_EQ(r.json()["message"], "held_order_taken") << r.body.toStdString();
            EXPECT_EQ(r.json()["details"], shop.memberId);
            EXPECT_EQ(r.json()["hint"], "Asha");
        }
        EXPECT_EQ(holderOf(id), "first");
        EXPECT_EQ(backend.sql("SELECT data->>'order_number' AS n FROM held_bills WHERE id = ?", {id})[0]["n"], "7");
    }
    // Its holder saves it; a member reads the holder but never the session.
    EXPECT_EQ(http->patch(path, {{"data", {{"order_number", "8"}, {"items", json::array()}}}}).status, 204);
    const auto read = second->get("/rest/v1/held_bills?select=*&id=eq." + QString::fromStdString(id));
    ASSERT_EQ(read.status, 200);
    EXPECT_FALSE(read.json().at(0).contains("claimed_by_session")) << read.body.toStdString();
    EXPECT_EQ(read.json().at(0)["claimed_by_member_id"], shop.memberId);
    EXPECT_EQ(second->get("/rest/v1/held_bills?select=claimed_by_session").status, 400);
    EXPECT_EQ(second->get("/rest/v1/held_bills?claimed_by_session=eq.x").status, 400);
    // A new row cannot say who claimed it, nor when: the request's session does.
    EXPECT_EQ(second->post("/rest/v1/held_bills", {{"store_id", shop.storeId}, {"claimed_by_member_id", shop.memberId}})
                  .status,
              403);
    EXPECT_EQ(second->post("/rest/v1/held_bills", {{"store_id", shop.storeId}, {"claimed_by_session", "x"}}).status,
              400);
    // Given back, any terminal changes it again.
    EXPECT_TRUE(giveBack(*http, id));
    EXPECT_EQ(second->patch(path, {{"data", {{"order_number", "9"}}}}).status, 204);
}

// A terminal that crashed or went away holds its order for the lease only; a
// terminal that keeps renewing keeps it.
TEST_F(HeldOrderClaims, AClaimLapsesAfterTheLeaseUnlessRenewed)
{
    const std::string renewed = heldOrder(*http, {{"order_number", "1"}});
    const std::string left = heldOrder(*http, {{"order_number", "2"}});
    const auto openElsewhere = [&](TestHttp &terminal) {
        std::set<std::string> ids;
        const auto r = terminal.post("/rest/v1/rpc/held_orders_open_elsewhere", json::object());
        EXPECT_EQ(r.status, 200) << r.body.toStdString();
        for (const auto &row : r.json()) {
            EXPECT_EQ(row["holder_member_id"], shop.memberId);
            EXPECT_EQ(row["holder_name"], "Asha");
            ids.insert(row["held_order_id"].get<std::string>());
        }
        return ids;
    };
    EXPECT_EQ(openElsewhere(*second), (std::set<std::string>{renewed, left}));
    EXPECT_TRUE(openElsewhere(*http).empty()) << "a terminal's own orders are not elsewhere";

    // Most of a lease goes by: the first renews one order and not the other.
    ageClaim(renewed, lease() - 2);
    ageClaim(left, lease() - 2);
    EXPECT_EQ(claim(*http, renewed)["state"], "claimed");
    ageClaim(renewed, 3);
    ageClaim(left, 3);

    EXPECT_EQ(openElsewhere(*second), (std::set<std::string>{renewed}));
    EXPECT_EQ(claim(*second, renewed)["state"], "taken");
    const QString leftPath = QString::fromStdString("/rest/v1/held_bills?id=eq." + left);
    EXPECT_EQ(second->patch(leftPath, {{"data", {{"order_number", "2b"}}}}).status, 204) << "a lapsed claim holds nothing";
    EXPECT_EQ(claim(*second, left)["state"], "claimed");
    // The terminal that went away is told when it comes back, and cannot write it.
    EXPECT_EQ(claim(*http, left)["state"], "taken");
    EXPECT_EQ(http->patch(leftPath, {{"data", {{"order_number", "2c"}}}}).status, 409);
    EXPECT_EQ(holderOf(left), "second");
}

// The board lets a member who may unlock tables take a table another terminal
// has open; the table's order then comes along, and only to them.
TEST_F(HeldOrderClaims, ATableTakenOverBringsItsOrderToWhomTheBoardLetTakeIt)
{
    const auto cashier = backend.addMember(shop);
    auto cashierTerminal = backend.clientFor(cashier);
    backend.sql("UPDATE store_members SET display_name = 'Ravi' WHERE id = ?", {cashier.memberId});
    const auto lockTable = [&](const std::string &memberId) {
        backend.sql("DELETE FROM restaurant_tables");
        backend.sql("INSERT INTO restaurant_tables (id, store_id, code, status, locked_by_member_id) "
                    "VALUES (?, ?, 'T1', 'locked', ?)",
                    {kTableId, shop.storeId, memberId});
    };
    struct Case
    {
        const char *what;
        std::string lockedBy; // the table's lock, as the board left it
        TestHttp *taker;
        bool takeOver;
        std::string state;
    };
    const std::vector<Case> cases = {
        {"a plain claim never takes it", shop.memberId, second.get(), false, "taken"},
        {"the owner's second terminal, having taken the table", shop.memberId, second.get(), true, "claimed"},
        {"a taker whose member does not hold the table's lock", cashier.memberId, second.get(), true, "taken"},
        {"a member who may not unlock tables", cashier.memberId, cashierTerminal.get(), true, "taken"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        backend.sql("DELETE FROM held_bills");
        lockTable(c.lockedBy);
        const std::string id = heldOrder(*http, {{"order_number", "9"}, {"table_id", kTableId}});
        EXPECT_EQ(claim(*c.taker, id, c.takeOver)["state"], c.state);
        const bool taken = c.state == "claimed";
        // The terminal that had it learns at its next renewal or save.
        EXPECT_EQ(claim(*http, id)["state"], taken ? "taken" : "claimed");
        EXPECT_EQ(http->patch(QString::fromStdString("/rest/v1/held_bills?id=eq." + id),
                              {{"data", {{"order_number", "9"}, {"table_id", kTableId}, {"note", "more ice"}}}})
                      .status,
                  taken ? 409 : 204);
    }
}

// A restaurant table has one open order: a second one for it is refused, and the
// table is free only once it has none.
TEST_F(HeldOrderClaims, ATableHasOneOpenOrder)
{
    backend.sql("INSERT INTO restaurant_tables (id, store_id, code, status, locked_by_member_id) "
                "VALUES (?, ?, 'T1', 'locked', ?)",
                {kTableId, shop.storeId, shop.memberId});
    const std::string open = heldOrder(*http, {{"order_number", "15"}, {"table_id", kTableId}});
    ASSERT_TRUE(giveBack(*http, open)); // nobody has it on a screen: still the table's order
    const std::string counter = heldOrder(*second, {{"order_number", "20"}});
    const QString table = QString::fromStdString(std::string("/rest/v1/restaurant_tables?id=eq.") + kTableId);
    struct Write
    {
        const char *what;
        std::function<HttpResult()> send;
    };
    const std::vector<Write> refused = {
        {"a second order for the table",
         [&] {
             return second->post("/rest/v1/held_bills", {{"store_id", shop.storeId},
                                                         {"data", {{"order_number", "16"}, {"table_id", kTableId}}}});
         }},
        {"a counter order moved onto the table",
         [&] {
             return second->patch(QString::fromStdString("/rest/v1/held_bills?id=eq." + counter),
                                  {{"data", {{"order_number", "20"}, {"table_id", kTableId}}}});
         }},
        {"the table freed", [&] { return http->patch(table, {{"status", "free"}, {"locked_by_member_id", nullptr}}); }},
    };
    for (const Write &w : refused) {
        SCOPED_TRACE(w.what);
        const auto r = w.send();
        EXPECT_EQ(r.status, 409) << r.body.toStdString();
        EXPECT_EQ(r.json()["message"], "table_has_open_order") << r.body.toStdString();
        EXPECT_EQ(backend.sql("SELECT count(*) AS n FROM held_bills WHERE json_extract(data, '$.table_id') = ?",
                              {kTableId})[0]["n"],
                  1);
        EXPECT_EQ(backend.sql("SELECT status FROM restaurant_tables")[0]["status"], "locked");
    }
    // Saving the table's order keeps it there.
    EXPECT_EQ(second->patch(QString::fromStdString("/rest/v1/held_bills?id=eq." + open),
                            {{"data", {{"order_number", "15"}, {"table_id", kTableId}, {"items", json::array()}}}})
                  .status,
              204);
    // Billed (its order gone): the table is free, and takes a new order.
    ASSERT_EQ(second->del(QString::fromStdString("/rest/v1/held_bills?id=eq." + open)).status, 204);
    EXPECT_EQ(http->patch(table, {{"status", "free"}, {"locked_by_member_id", nullptr}}).status, 204);
    EXPECT_FALSE(heldOrder(*second, {{"order_number", "16"}, {"table_id", kTableId}}).empty());
}

// Two open orders of one context (the mode and the table) never carry one number:
// the kitchen and the guest would take them for one order.
TEST_F(HeldOrderClaims, OpenOrdersOfAContextNeverShareANumber)
{
    backend.sql("INSERT INTO restaurant_tables (id, store_id, code, status, locked_by_member_id) "
                "VALUES (?, ?, 'T1', 'locked', ?)",
                {kTableId, shop.storeId, shop.memberId});
    const std::string seven = freeOrder({{"order_number", "7"}});
    const auto post = [&](TestHttp &terminal, const json &data, const char *mode) {
        return terminal.post("/rest/v1/held_bills?select=id", {{"store_id", shop.storeId}, {"data", data}, {"mode", mode}},
                             {{"Prefer", "return=representation"}});
    };
    struct Case
    {
        const char *what;
        json data;
        const char *mode;
        int status;
    };
    const std::vector<Case> cases = {
        {"a second counter order numbered 7", {{"order_number", "7"}}, "standard", 409},
        {"the number written as a number", {{"order_number", 7}}, "standard", 409},
        {"padded", {{"order_number", " 7 "}}, "standard", 409},
        {"number 7 at a table: another context", {{"order_number", "7"}, {"table_id", kTableId}}, "restaurant", 201},
        {"number 7 of the restaurant without a table", {{"order_number", "7"}}, "restaurant", 201},
        {"orders without a number", json::object(), "standard", 201},
        {"and another", {{"order_number", ""}}, "standard", 201},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = post(*second, c.data, c.mode);
        EXPECT_EQ(r.status, c.status) << r.body.toStdString();
        if (c.status == 409)
            EXPECT_EQ(r.json()["message"], "order_number_in_use") << r.body.toStdString();
        EXPECT_EQ(backend.sql("SELECT count(*) AS n FROM held_bills WHERE coalesce(mode, 'standard') = 'standard' "
                              "AND json_extract(data, '$.table_id') IS NULL AND trim(data->>'order_number') = '7'")[0]["n"],
                  1);
    }
    // Another open order renumbered to 7 is refused; the order that has 7 keeps saving under it.
    const std::string eight = heldOrder(*second, {{"order_number", "8"}});
    const auto save = [&](TestHttp &terminal, const std::string &id, const json &data) {
        return terminal.patch(QString::fromStdString("/rest/v1/held_bills?id=eq." + id), {{"data", data}}).status;
    };
    EXPECT_EQ(save(*second, eight, {{"order_number", "7"}}), 409);
    EXPECT_EQ(save(*second, eight, {{"order_number", "8"}, {"note", "no sugar"}}), 204);
    EXPECT_EQ(save(*http, seven, {{"order_number", "7"}, {"note", "extra hot"}}), 204);
    // Once the order numbered 7 is billed (gone), the number is free again.
    ASSERT_EQ(http->del(QString::fromStdString("/rest/v1/held_bills?id=eq." + seven)).status, 204);
    EXPECT_EQ(save(*second, eight, {{"order_number", "7"}}), 204);
}

// Terminals holding orders under one number at the same moment, from threads and
// connections of their own: exactly one order gets it.
TEST_F(HeldOrderClaims, TerminalsHoldingOneNumberAtOnceGetOneOrder)
{
    constexpr int kTerminals = 6;
    constexpr int kNumbers = 5;
    std::vector<std::string> tokens{shop.accessToken, secondSession};
    while (int(tokens.size()) < kTerminals)
        tokens.push_back(
            backend.issueSession({shop.userId, shop.phone, shop.memberId, shop.storeId, ""}).accessToken);
    std::mutex guard;
    std::map<int, std::vector<int>> statuses; // number → the answers of every terminal
    std::vector<QThread *> threads;
    for (const std::string &token : tokens) {
        threads.push_back(QThread::create([&, token] {
            auto terminal = backend.anonymousClient(); // its own connections
            terminal->setToken(QString::fromStdString(token));
            for (int number = 1; number <= kNumbers; ++number) {
                const auto r = terminal->post("/rest/v1/held_bills",
                                              {{"store_id", shop.storeId},
                                               {"mode", "standard"},
                                               {"data", {{"order_number", std::to_string(number)}}}});
                std::lock_guard lock(guard);
                statuses[number].push_back(r.status);
            }
        }));
        threads.back()->start();
    }
    for (auto *thread : threads) {
        thread->wait();
        delete thread;
    }
    for (int number = 1; number <= kNumbers; ++number) {
        SCOPED_TRACE(number);
        const auto &answers = statuses[number];
        EXPECT_EQ(std::count(answers.begin(), answers.end(), 201), 1);
        EXPECT_EQ(std::count(answers.begin(), answers.end(), 409), kTerminals - 1);
        EXPECT_EQ(backend.sql("SELECT count(*) AS n FROM held_bills WHERE data->>'order_number' = ?",
                              {std::to_string(number)})[0]["n"],
                  1);
    }
}

// Letting go and dropping one's own order need no right: a member who may not sell
// leaves nothing behind when signing out.
TEST_F(HeldOrderClaims, AMemberWithoutRightsLetsGoOfWhatTheyOpened)
{
    const auto viewer = backend.addMember(shop);
    auto viewerTerminal = backend.clientFor(viewer);
    const std::string opened = freeOrder({{"order_number", "3"}});
    EXPECT_EQ(claim(*viewerTerminal, opened)["state"], "claimed");
    EXPECT_TRUE(giveBack(*viewerTerminal, opened));
    EXPECT_EQ(holderOf(opened), "nobody");
    const std::string own = heldOrder(*viewerTerminal, {{"order_number", "4"}});
    EXPECT_EQ(viewerTerminal->del(QString::fromStdString("/rest/v1/held_bills?id=eq." + own)).status, 204);
    EXPECT_EQ(holderOf(own), "gone");
}

TEST_F(HeldOrderClaims, RefusesBadArgumentsAndStrangers)
{
    const std::string id = freeOrder();
    struct Case
    {
        const char *what;
        json body;
        int status;
    };
    const std::vector<Case> cases = {
        {"no order", json::object(), 400},
        {"an order that is no id", {{"p_held_order_id", "seven"}}, 400},
        {"a terminal's own name, which nothing reads any more", {{"p_held_order_id", id}, {"p_device", "t"}}, 404},
    };
    for (const char *procedure : {"claim_held_order", "give_back_held_order"}) {
        const QString path = QString::fromLatin1("/rest/v1/rpc/") + procedure;
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(procedure) + ": " + c.what);
            EXPECT_EQ(http->post(path, c.body).status, c.status);
        }
        EXPECT_EQ(backend.anonymousClient()->post(path, {{"p_held_order_id", id}}).status, 401);
    }
    EXPECT_EQ(backend.anonymousClient()->post("/rest/v1/rpc/held_orders_open_elsewhere", json::object()).status, 401);
    EXPECT_EQ(holderOf(id), "nobody");
}

// Both terminals reach for the same orders at the same moment, from threads
// and connections of their own, and ask for order numbers in between: each
// order is opened by exactly one, the other is told it is taken, and no order
// number is issued twice.
TEST_F(HeldOrderClaims, TerminalsReachingAtOnceOpenEachOrderOnce)
{
    constexpr int kOrders = 30;
    std::vector<std::string> ids;
    for (int i = 0; i < kOrders; ++i)
        ids.push_back(freeOrder(json{{"order_number", std::to_string(i)}}));

    std::mutex guard;
    std::map<std::string, std::map<std::string, std::string>> states; // order → terminal → state
    std::vector<long long> numbers;
    std::vector<int> failures;
    std::vector<QThread *> threads;
    for (const auto &[token, terminalName] : {std::pair{shop.accessToken, std::string("first")},
                                              std::pair{secondSession, std::string("second")}}) {
        threads.push_back(QThread::create([&, token, terminalName] {
            auto terminal = backend.anonymousClient(); // its own connections
            terminal->setToken(QString::fromStdString(token));
            for (const std::string &id : ids) {
                const auto claimed = terminal->post("/rest/v1/rpc/claim_held_order", {{"p_held_order_id", id}});
                const auto number = terminal->post("/rest/v1/rpc/rpc_next_doc_number", {{"p_kind", "order"}});
                std::lock_guard lock(guard);
                if (claimed.status != 200 || number.status != 200) {
                    failures.push_back(claimed.status != 200 ? claimed.status : number.status);
                    continue;
                }
                states[id][terminalName] = claimed.json().at(0).at("state");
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
        auto &both = states[id];
        ASSERT_EQ(both.size(), 2u);
        const bool firstWon = both["first"] == "claimed";
        EXPECT_NE(firstWon, both["second"] == "claimed") << both["first"] << " " << both["second"];
        EXPECT_EQ(both[firstWon ? "second" : "first"], "taken");
        EXPECT_EQ(holderOf(id), firstWon ? "first" : "second");
    }
    const std::set<long long> distinct(numbers.begin(), numbers.end());
    EXPECT_EQ(distinct.size(), numbers.size()) << "an order number was issued twice";
    EXPECT_EQ(distinct.size(), size_t(2 * kOrders));
}

} // namespace
