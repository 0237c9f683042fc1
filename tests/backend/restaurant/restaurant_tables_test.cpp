// The write rules of the restaurant's floors and tables: who may open, free and
// move a table, which values a row may hold, what may not be deleted, and that
// of several terminals opening one table exactly one ends up holding it.
#include "support/signin_seed.h"
#include "support/test_backend.h"
#include "support/test_http.h"

#include "json/ordered_json.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace orvek::test;
using json = nlohmann::ordered_json;

namespace {

// Prepares a bistro with one floor and puts tables into a wanted state by SQL, then lets members
// with different grants write to them over REST. After a write the answer is compared with the
// expected status and error, and the stored row is read back by SQL to see who holds the table.
// The last test leaves the blocking client aside and sends overlapping requests through Qt's
// network classes, because a race needs several writes under way at once.
const QList<QPair<QByteArray, QByteArray>> returnRows = {{"Prefer", "return=representation"}};

// A new fixture object is made for each test, so each one starts with its own backend, store,
// owner and floor, and table codes may repeat between tests.
class RestaurantTables : public ::testing::Test
{
protected:
    // The id is put together in the shape of a UUID: 4 random bytes give 8 hex digits, the fixed
    // middle part has 16 characters and 6 more bytes give 12 digits, 36 in all.
    void SetUp() override
    {
        owner = backend.createStoreWithMember("Bistro");
        floorId = backend.sql("INSERT INTO restaurant_floors (id, store_id, name, is_active, created_at) "
                              "VALUES (lower(hex(randomblob(4))) || '-0000-4000-8000-' || lower(hex(randomblob(6))), "
                              "?, 'Ground', 1, '2024-01-01T00:00:00.000+00:00') RETURNING id",
                              {owner.storeId})
                      .front()["id"]
                      .get<std::string>();
    }

    // Adds a member to the owner's store. With codes, a role holding just those grants is made
    // first; an empty list passes an empty role instead, for a member without grants.
    TestBackend::Member memberWith(const std::vector<std::string> &codes)
    {
        return backend.addMember(owner, codes.empty() ? std::string() : makeRole(backend, owner.storeId, codes));
    }

    // Inserts by SQL and not over REST, so a test can start from states no member could write,
    // such as a table that is "free" yet has a holder. The code doubles as the label, and a null
    // holder or device is stored as NULL.
    std::string addTable(const std::string &code, const std::string &status = "free", const json &holder = nullptr,
                         const json &holderDevice = nullptr)
    {
        return backend
            .sql("INSERT INTO restaurant_tables (id, store_id, floor_id, code, label, seat_count, is_active, status, "
                 "locked_by_member_id, locked_by_device, x, y) VALUES (lower(hex(randomblob(4))) || '-0000-4000-8000-' || "
                 "lower(hex(randomblob(6))), ?, ?, ?, ?, 4, 1, ?, ?, ?, 10, 20) RETURNING id",
                 {owner.storeId, floorId, code, code, status, holder, holderDevice})
            .front()["id"]
            .get<std::string>();
    }

    // Reads the stored row past the REST layer. The table must exist, as the first result is taken
    // without a check.
    json row(const std::string &id)
    {
        return backend.sql("SELECT status, locked_by_member_id, locked_by_device, label, x, seat_count, code "
                           "FROM restaurant_tables "
                           "WHERE id = ?",
                           {id})
            .front();
    }

    TestBackend backend;
    TestBackend::Member owner;
    std::string floorId;
};

// One write of one member to a table in some state, and what must follow.
struct TableWriteCase
{
    const char *name;
    const char *holder;                 // "", "self" or "other": who holds the table before
    std::vector<std::string> grants;    // of the writing member's role
    json body;                          // "$self" / "$other" stand for the member ids
    int httpStatus;
    const char *errorCode;              // "" when the write goes through
    const char *statusAfter;
    const char *holderAfter;            // "", "self" or "other"
    const char *deviceBefore = "";      // the terminal the holder opened it on ("" when none)
};

// Replaces the placeholders, since member ids are known only once the members have been created.
// Objects are walked recursively and a string counts only when it matches whole; other values,
// arrays included, come back unchanged. {"locked_by_member_id":"$self"} becomes the same object
// with the writer's id.
json withIds(const json &value, const std::string &self, const std::string &other)
{
    if (value.is_string() && value == "$self")
        return self;
    if (value.is_string() && value == "$other")
        return other;
    if (!value.is_object())
        return value;
    json out = json::object();
    for (const auto &[key, item] : value.items())
        out[key] = withIds(item, self, other);
    return out;
}

TEST_F(RestaurantTables, WriteRulesByHolderGrantAndValue)
{
    // Each table starts with the status "free", even when someone holds it, so these cases show
    // that the holder decides and not the status. Refusals come in three kinds: 42501 for a
    // missing right, P0001 for a table held elsewhere and 23514 for a value the row may not have.
    // An edit grant does not get past another's lock; only pos.unlock_table does. A move that also
    // claims the table needs more than floor_plan.edit.
    const std::vector<TableWriteCase> cases = {
        {"claim a free table", "", {}, {{"status", "locked"}, {"locked_by_member_id", "$self"}}, 200, "", "locked", "self"},
        {"claim naming another member", "", {}, {{"status", "locked"}, {"locked_by_member_id", "$other"}}, 403, "42501",
         "free", ""},
        {"claim a table another holds", "other", {}, {{"status", "locked"}, {"locked_by_member_id", "$self"}}, 409,
         "P0001", "free", "other"},
        {"take over with pos.unlock_table", "other", {"pos.unlock_table"},
         {{"status", "locked"}, {"locked_by_member_id", "$self"}}, 200, "", "locked", "self"},
        {"free one's own table", "self", {}, {{"status", "free"}, {"locked_by_member_id", nullptr}}, 200, "", "free", ""},
        {"free another's table", "other", {}, {{"status", "free"}, {"locked_by_member_id", nullptr}}, 409, "P0001",
         "free", "other"},
        {"status alone on another's table", "other", {"restaurant.table.edit"}, {{"status", "cleaning"}}, 409, "P0001",
         "free", "other"},
        {"made-up status", "self", {}, {{"status", "busy"}}, 400, "23514", "free", "self"},
        {"status in capitals", "", {}, {{"status", "FREE"}}, 400, "23514", "free", ""},
        {"rename without a grant", "", {}, {{"label", "Window"}}, 403, "42501", "free", ""},
        {"rename with restaurant.table.edit", "", {"restaurant.table.edit"}, {{"label", "Window"}}, 200, "", "free", ""},
        {"move with floor_plan.edit", "", {"floor_plan.edit"}, {{"x", 300}, {"y", 40}}, 200, "", "free", ""},
        {"move without a grant", "", {}, {{"x", 300}, {"y", 40}}, 403, "42501", "free", ""},
        {"move and claim with floor_plan.edit", "", {"floor_plan.edit"},
         {{"x", 300}, {"locked_by_member_id", "$self"}}, 403, "42501", "free", ""},
        {"no seats", "", {"restaurant.table.edit"}, {{"seat_count", 0}}, 400, "23514", "free", ""},
        {"blank code", "", {"restaurant.table.edit"}, {{"code", "   "}}, 400, "23514", "free", ""},
        // A lock is the member's on one terminal.
        {"one's own table, open on another terminal", "self", {},
         {{"status", "locked"}, {"locked_by_member_id", "$self"}, {"locked_by_device", "terminal-2"}}, 409, "P0001",
         "free", "self", "terminal-1"},
        {"one's own table, again on its terminal", "self", {},
         {{"status", "locked"}, {"locked_by_member_id", "$self"}, {"locked_by_device", "terminal-1"}}, 200, "",
         "locked", "self", "terminal-1"},
        {"one's own table from another terminal with pos.unlock_table", "self", {"pos.unlock_table"},
         {{"status", "locked"}, {"locked_by_member_id", "$self"}, {"locked_by_device", "terminal-2"}}, 200, "",
         "locked", "self", "terminal-1"},
        {"a lock of no terminal is taken by any of the member's", "self", {},
         {{"status", "locked"}, {"locked_by_member_id", "$self"}, {"locked_by_device", "terminal-2"}}, 200, "",
         "locked", "self"},
    };
    // One member without grants plays the other holder in all cases, while the writing member is
    // created anew for each.
    const auto other = memberWith({});
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto actor = memberWith(c.grants);
        // Turns the words of the case into a member id; "" stays empty and means that nobody holds
        // the table.
        const std::string holder = std::string(c.holder) == "self" ? actor.memberId
                                   : std::string(c.holder) == "other" ? other.memberId : std::string();
        // The counter gives T1, T2 and so on, because codes must differ within the store. A
        // default json value is null and becomes NULL in the row.
        const std::string id = addTable("T" + std::to_string(++n), "free", holder.empty() ? json() : json(holder),
                                        *c.deviceBefore ? json(c.deviceBefore) : json());
        auto http = backend.clientFor(actor);
        // The filter names only the table and not the expected holder, so a refusal comes from the
        // write rules and not from a filter that matched nothing.
        const auto answer = http->patch(QString::fromStdString("/rest/v1/restaurant_tables?id=eq." + id),
                                        withIds(c.body, actor.memberId, other.memberId), returnRows);
        EXPECT_EQ(answer.status, c.httpStatus) << answer.body.toStdString();
        if (*c.errorCode)
            EXPECT_EQ(answer.json().value("code", ""), c.errorCode);
        // The details carry the id of the current holder, so a client can tell who has the table.
        // That is the writer's own id when the table is open on another terminal of the same
        // member.
        if (std::string(c.errorCode) == "P0001") {
            EXPECT_EQ(answer.json().value("message", ""), "table_locked");
            EXPECT_EQ(answer.json().value("details", ""), holder);
        }
        // Read after refusals as well: the row must then be just as it was before the write.
        const json after = row(id);
        EXPECT_EQ(after["status"], c.statusAfter);
        const std::string holderAfter = std::string(c.holderAfter) == "self"    ? actor.memberId
                                        : std::string(c.holderAfter) == "other" ? other.memberId
                                                                                : std::string();
        EXPECT_EQ(after["locked_by_member_id"], holderAfter.empty() ? json() : json(holderAfter));
        // After success the terminal sent must be stored, after a refusal the earlier one: with
        // terminal-1 before and terminal-2 refused, terminal-1 stays. A refused case that names a
        // terminal needs a deviceBefore, because "" would be compared with a stored null.
        if (c.body.contains("locked_by_device"))
            EXPECT_EQ(after["locked_by_device"], answer.status < 300 ? c.body["locked_by_device"] : json(c.deviceBefore));
    }
}

TEST_F(RestaurantTables, InsertsNeedTheCreateGrantAndSoundValues)
{
    struct Case
    {
        const char *name;
        std::vector<std::string> grants;
        json body;
        int httpStatus;
    };
    // The cashier sends sound values, so only the missing grant can refuse that row. The creator
    // has the grant, so there the values decide: 400 for a bad status or seat count, and 403 for
    // locking the new table in another member's name.
    const std::vector<Case> cases = {
        {"cashier", {"pos.sale"}, {{"code", "N1"}, {"seat_count", 2}}, 403},
        {"creator", {"restaurant.table.create"}, {{"code", "N2"}, {"seat_count", 2}}, 201},
        {"creator, unknown status", {"restaurant.table.create"}, {{"code", "N3"}, {"status", "open"}}, 400},
        {"creator, no seats", {"restaurant.table.create"}, {{"code", "N4"}, {"seat_count", 0}}, 400},
        {"creator, locked for another", {"restaurant.table.create"},
         {{"code", "N5"}, {"locked_by_member_id", owner.memberId}}, 403},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto http = backend.clientFor(memberWith(c.grants));
        json body = c.body;
        // The floor is the same for all cases and is added here, to keep the table above to what
        // differs.
        body["floor_id"] = floorId;
        const auto answer = http->post("/rest/v1/restaurant_tables", body, returnRows);
        EXPECT_EQ(answer.status, c.httpStatus) << answer.body.toStdString();
        if (c.httpStatus == 201) {
            // None of these was sent: a new table is free and active, and has no position until
            // someone places it on the plan.
            const json created = answer.json().front();
            EXPECT_EQ(created["status"], "free");
            EXPECT_EQ(created["is_active"], true);
            EXPECT_TRUE(created["x"].is_null());
        }
    }
}

TEST_F(RestaurantTables, CodesAreUniquePerStore)
{
    // The first table is written by SQL, so the request below is the first to meet the code as
    // taken.
    addTable("T1");
    auto http = backend.clientFor(owner);
    const auto again = http->post("/rest/v1/restaurant_tables", {{"code", "T1"}, {"floor_id", floorId}});
    EXPECT_EQ(again.status, 409);
    // An index of -1 means not found; the constraint's name must appear in the body, so the
    // conflict is known to be about the code.
    EXPECT_NE(again.body.indexOf("restaurant_tables_store_id_code_key"), -1);

    const auto neighbour = backend.createStoreWithMember("Cafe Next Door");
    auto theirs = backend.clientFor(neighbour);
    // The neighbour leaves out floor_id, as the floor belongs to the bistro; a table may be
    // created without one.
    EXPECT_EQ(theirs->post("/rest/v1/restaurant_tables", {{"code", "T1"}}).status, 201);
}

TEST_F(RestaurantTables, BusyTablesAndFloorsWithTablesAreNotDeleted)
{
    const std::string free = addTable("F1");
    const std::string locked = addTable("L1", "locked", json(owner.memberId));
    const std::string occupied = addTable("O1", "occupied");
    // This table keeps the status "free"; only the held bill below makes it busy, which shows that
    // the status alone does not decide.
    const std::string withOrder = addTable("H1");
    // The bill points to its table inside the JSON text of the data column, so no foreign key
    // would stop the delete.
    backend.sql("INSERT INTO held_bills (id, store_id, data, status, mode) VALUES ("
                "'00000000-0000-4000-8000-00000000beef', ?, ?, 'active', 'restaurant')",
                {owner.storeId, json{{"table_id", withOrder}}.dump()});
    auto http = backend.clientFor(owner);
    // The owner makes the attempts, so the refusals are about the table's state. Each table must
    // also still exist afterwards.
    for (const auto &id : {locked, occupied, withOrder}) {
        const auto answer = http->del(QString::fromStdString("/rest/v1/restaurant_tables?id=eq." + id));
        EXPECT_EQ(answer.status, 409);
        EXPECT_EQ(answer.json().value("message", ""), "table_has_open_order");
        EXPECT_EQ(backend.sql("SELECT count(*) AS n FROM restaurant_tables WHERE id = ?", {id}).front()["n"], 1);
    }
    // The floor still has all four tables; 23503 is PostgreSQL's code for a foreign key violation.
    const auto floorDelete = http->del(QString::fromStdString("/rest/v1/restaurant_floors?id=eq." + floorId));
    EXPECT_EQ(floorDelete.status, 409);
    EXPECT_EQ(floorDelete.json().value("code", ""), "23503");

    // The cashier has to try first: the table is free, so only the missing grant can stop the
    // delete, and the owner's delete after it removes the row.
    auto cashier = backend.clientFor(memberWith({"pos.sale"}));
    EXPECT_EQ(cashier->del(QString::fromStdString("/rest/v1/restaurant_tables?id=eq." + free)).status, 403);
    EXPECT_EQ(http->del(QString::fromStdString("/rest/v1/restaurant_tables?id=eq." + free)).status, 204);
}

// Eight terminals tap the same free table at once, fifty times over: each
// claim names the owner it expects (nobody, or itself), so one wins each round.
TEST_F(RestaurantTables, EightTerminalsRacingForOneTableLeaveOneOwner)
{
    // One table serves all fifty rounds and is set free again at the end of each.
    const std::string id = addTable("R1");
    std::vector<TestBackend::Member> members;
    std::vector<std::unique_ptr<QNetworkAccessManager>> terminals;
    for (int i = 0; i < 8; ++i) {
        members.push_back(memberWith({}));
        // Each terminal gets its own manager, since one manager sends only a limited number of
        // requests to a host at a time and would queue the rest.
        terminals.push_back(std::make_unique<QNetworkAccessManager>());
    }
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        std::vector<QNetworkReply *> replies;
        // Sending returns at once with an unfinished reply, so all eight requests are started
        // before any answer is waited for.
        for (int i = 0; i < 8; ++i) {
            const std::string &me = members[i].memberId;
            QUrl url = backend.url();
            url.setPath("/rest/v1/restaurant_tables");
            // The expected holder is part of the filter, so check and write are one statement:
            // once somebody has the table, the others' filters match no row. They get an empty
            // list and not an error.
            url.setQuery(QString::fromStdString("id=eq." + id + "&or=(locked_by_member_id.is.null,locked_by_member_id.eq."
                                                + me + ")"));
            QNetworkRequest request(url);
            request.setRawHeader("apikey", backend.anonKey().toUtf8());
            request.setRawHeader("Authorization", QByteArray("Bearer ") + members[i].accessToken.c_str());
            request.setRawHeader("Prefer", "return=representation");
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
            const json body = {{"status", "locked"}, {"locked_by_member_id", me}};
            // The network manager has no call of its own for PATCH, so the method is passed by
            // name.
            replies.push_back(terminals[i]->sendCustomRequest(request, "PATCH", QByteArray::fromStdString(body.dump())));
        }
        // Waiting this way keeps the event loop running, without which no reply would ever finish.
        // After 20 seconds the test gives up.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return std::all_of(replies.begin(), replies.end(), [](QNetworkReply *r) { return r->isFinished(); });
        }, 20000));
        int winners = 0;
        std::string winner;
        for (int i = 0; i < 8; ++i) {
            // With exceptions turned off, a body that is not JSON gives a discarded value. That is
            // not an array, so such an answer counts as not having won.
            const json rows = json::parse(replies[i]->readAll().toStdString(), nullptr, false);
            // The reply belongs to the caller and is released later by the event loop, after its
            // body has been read.
            replies[i]->deleteLater();
            // One returned row means that this terminal's update took hold; an empty list means it
            // came too late.
            if (rows.is_array() && rows.size() == 1) {
                ++winners;
                winner = members[i].memberId;
            }
        }
        EXPECT_EQ(winners, 1);
        // The terminal that was told it won must also be the one stored; a single winner in the
        // answers would not prove that.
        EXPECT_EQ(row(id)["locked_by_member_id"], winner);
        // Frees the table for the next round. Otherwise the last winner would stay the holder, and
        // only that member's filter could match again.
        backend.sql("UPDATE restaurant_tables SET status = 'free', locked_by_member_id = NULL WHERE id = ?", {id});
    }
}

} // namespace
