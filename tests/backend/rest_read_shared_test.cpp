// A read of many rows shares its later rows out to read connections of their
// own, each writing a stretch side by side. The answer must be the very bytes
// one connection alone writes, whatever the order, filter or embeds, and every
// connection must read the same data: while another connection holds the
// write lock, or once the read's own transaction is behind the latest data,
// the rows are not shared.
#include "support/test_backend.h"
#include "support/test_http.h"
#include "test_tables.h"

#include "backend/auth/caller.h"
#include "backend/db/database.h"
#include "backend/http/query_items.h"
#include "backend/rest/query_parser.h"
#include "backend/rest/reader.h"
#include "backend/schema/schema.h"

#include <gtest/gtest.h>

#include <set>

using namespace orvek::test;
using namespace orvek::backend;
using json = nlohmann::ordered_json;

namespace {

constexpr int kItems = 40000;

class RestReadShared : public ::testing::Test
{
protected:
    void SetUp() override
    {
        shop = backend.createStoreWithMember("Shared read shop");
        other = backend.createStoreWithMember("Other shop");
        // Names sort apart from the order rows were added in; qty has many
        // ties and NULLs, so stretches meet inside runs of equal values.
        backend.sql("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                    "INSERT INTO test_items (id, store_id, name, code, qty, price, active, data, created_at) "
                    "SELECT printf('00000000-0000-4000-8000-%012d', i), ?, 'Item ' || i, 'C' || i, "
                    "CASE WHEN i % 11 = 0 THEN NULL ELSE i % 50 END, (i % 400) * 0.25, i % 3 != 0, "
                    "'{\"unit\":\"kg\",\"note\":\"' || printf('%060d', i) || '\"}', "
                    "'2024-05-01T10:00:00.000+00:00' FROM n",
                    {kItems - 1, shop.storeId});
        backend.sql("INSERT INTO test_parts (id, store_id, item_id, label, weight, secret_note) "
                    "SELECT printf('00000000-0000-4000-9000-%012d', rowid), store_id, id, 'part ' || rowid, "
                    "rowid * 0.5, 'hidden' FROM test_items WHERE rowid % 3 = 0 AND store_id = ?",
                    {shop.storeId});
        for (int i = 0; i < 5; ++i)
            seedItem(backend, other.storeId, {"Foreign " + std::to_string(i), "F" + std::to_string(i), i, 1.0});
        caller.authenticated = true;
        caller.userId = shop.userId;
        caller.memberId = shop.memberId;
        caller.storeId = shop.storeId;
    }

    std::string databaseFile() const { return (backend.dataDir() + "/orvek.sqlite").toStdString(); }

    // The read as the server runs it: inside a transaction of its own connection.
    rest::ReadText readIn(db::Database &db, const std::string &query)
    {
        const rest::ReadQuery parsed = rest::parseReadQuery(decodeQuery(QByteArray::fromStdString(query)));
        return rest::Reader(db, caller, parsed).readText(*schema::findTable("test_items"), false);
    }
    rest::ReadText read(db::Database &db, const std::string &query)
    {
        db::Transaction tx(db, db::Transaction::Mode::Deferred);
        rest::ReadText text = readIn(db, query);
        tx.commit();
        return text;
    }

    TestBackend backend;
    TestBackend::Member shop;
    TestBackend::Member other;
    Caller caller;
};

struct SharedCase
{
    const char *query;
    size_t rows;
    bool shared;
};

TEST_F(RestReadShared, SharedRowsAreTheBytesOneConnectionWrites)
{
    const std::vector<SharedCase> cases = {
        {"select=*&order=name", kItems, true},
        {"select=*,test_parts(label,weight)&order=qty.desc.nullsfirst", kItems, true},
        {"select=*,test_parts(count)&active=eq.true&order=price,name.desc", kItems - (kItems + 2) / 3, true},
        {"select=id,name,unit:data->>unit,note:data->note,test_parts(label)&order=qty", kItems, true},
        // Paged reads are written by one connection.
        {"select=*&order=name&limit=35000", 35000, false},
    };
    db::Database mine(databaseFile());
    db::Database writer(databaseFile());
    auto http = backend.clientFor(shop);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.query);
        const rest::ReadText shared = read(mine, c.query);
        EXPECT_EQ(shared.rows, c.rows);
        EXPECT_EQ(shared.sharedWith > 0, c.shared);

        // Another connection holding the write lock (with a row it has not
        // committed) keeps the read on one connection.
        writer.exec("BEGIN IMMEDIATE");
        writer.query("INSERT INTO test_items (id, store_id, name) VALUES ('00000000-0000-4000-8000-ffffffffffff', ?, "
                     "'Uncommitted')",
                     {shop.storeId});
        const rest::ReadText alone = read(mine, c.query);
        writer.exec("ROLLBACK");
        EXPECT_EQ(alone.sharedWith, 0u);
        EXPECT_EQ(alone.rows, c.rows);
        EXPECT_TRUE(alone.json == shared.json) << "shared and unshared answers differ";

        const HttpResult r = http->get("/rest/v1/test_items?" + QString::fromUtf8(c.query));
        ASSERT_EQ(r.status, 200);
        EXPECT_TRUE(r.body == shared.json) << "the server's answer differs";
    }
}

TEST_F(RestReadShared, SharedRowsComeInOrderEachOnce)
{
    db::Database mine(databaseFile());
    const rest::ReadText text = read(mine, "select=id,qty&order=qty.desc.nullsfirst");
    ASSERT_GT(text.sharedWith, 0u);
    const json rows = json::parse(text.json.constData(), text.json.constData() + text.json.size());
    ASSERT_EQ(rows.size(), size_t(kItems));
    std::set<std::string> ids;
    for (size_t i = 0; i < rows.size(); ++i) {
        ids.insert(rows[i]["id"].get<std::string>());
        if (i == 0)
            continue;
        const json &before = rows[i - 1]["qty"];
        const json &now = rows[i]["qty"];
        // NULLs first, then descending; ties in the order the rows were added.
        const bool ordered = before.is_null() ? true : !now.is_null() && before.get<int>() >= now.get<int>();
        ASSERT_TRUE(ordered) << "row " << i;
        if (before == now)
            ASSERT_LT(rows[i - 1]["id"].get<std::string>(), rows[i]["id"].get<std::string>()) << "row " << i;
    }
    EXPECT_EQ(ids.size(), size_t(kItems));
}

TEST_F(RestReadShared, ATransactionBehindTheLatestDataReadsAloneWhatItSees)
{
    db::Database mine(databaseFile());
    db::Database writer(databaseFile());
    {
        db::Transaction tx(mine, db::Transaction::Mode::Deferred);
        mine.query("SELECT count(*) FROM test_items"); // the transaction's data is fixed here
        writer.query("INSERT INTO test_items (id, store_id, name) VALUES ('00000000-0000-4000-8000-fffffffffff0', ?, "
                     "'Added meanwhile')",
                     {shop.storeId});
        const rest::ReadText behind = readIn(mine, "select=*&order=name");
        EXPECT_EQ(behind.sharedWith, 0u);
        EXPECT_EQ(behind.rows, size_t(kItems));
        EXPECT_EQ(behind.json.indexOf("Added meanwhile"), -1);
        tx.commit();
    }
    const rest::ReadText latest = read(mine, "select=*&order=name");
    EXPECT_GT(latest.sharedWith, 0u);
    EXPECT_EQ(latest.rows, size_t(kItems + 1));
    EXPECT_NE(latest.json.indexOf("Added meanwhile"), -1);
}

} // namespace
