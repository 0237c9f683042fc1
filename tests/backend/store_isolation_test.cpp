// A member of one store can read, change or delete nothing of another
// store, whatever the filters, embeds or bodies say; anonymous callers see
// nothing of store tables.
#include "support/test_backend.h"
#include "support/test_http.h"
#include "test_tables.h"

#include <gtest/gtest.h>

using namespace orvek::test;
using json = nlohmann::ordered_json;

namespace {

// Seeds two stores, sends REST requests as a member of A and then as an anonymous caller, and
// checks what comes back. The http client is held to A's rows, while backend.sql sees both stores
// and so serves for seeding and checking. Reads out of reach answer 200 with the rows left out;
// writes either match no row or are refused. A write that matched nothing can answer just like one
// that worked, so the write test also compares table snapshots taken before and after.
class StoreIsolation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        a = backend.createStoreWithMember("Shop A");
        b = backend.createStoreWithMember("Shop B");
        itemA = seedItem(backend, a.storeId, {"Mine", "M", 1, 1.0, true, nullptr, nullptr});
        // The k value gives the data->>k=eq.v filter a match in B's item; A's item has null in
        // that place.
        itemB = seedItem(backend, b.storeId, {"Theirs", "T", 2, 2.0, true, json{{"k", "v"}}, nullptr});
        partB = seedPart(backend, b.storeId, itemB, "their part", 1.0);
        backend.sql("INSERT INTO store_settings (id, store_id, locale) VALUES (?, ?, 'en_IN')",
                    {"11111111-1111-4111-8111-111111111111", b.storeId});
        http = backend.clientFor(a);
    }
    // Rows are read by SQL in rowid order, so two snapshots are equal as strings unless a row was
    // added, removed or altered.
    std::string snapshot()
    {
        std::string out;
        for (const char *table : {"stores", "store_members", "store_settings", "test_items", "test_parts"})
            for (const auto &row : backend.sql(std::string("SELECT * FROM ") + table + " ORDER BY rowid"))
                out += row.dump() + "\n";
        return out;
    }

    TestBackend backend;
    TestBackend::Member a, b;
    std::string itemA, itemB, partB;
    std::unique_ptr<TestHttp> http;
};

TEST_F(StoreIsolation, ReadsNeverShowAnotherStoresRows)
{
    // The or and not.and groups would widen the result if the store condition were joined inside
    // them, so it has to hold around the whole filter: not.and on A's id leaves nothing once only
    // A's rows count.
    const std::vector<std::string> queries = {
        "/rest/v1/test_items",
        "/rest/v1/test_items?store_id=eq." + b.storeId,
        "/rest/v1/test_items?id=eq." + itemB,
        "/rest/v1/test_items?or=(store_id.eq." + b.storeId + ",name.eq.Theirs)",
        "/rest/v1/test_items?or=(id.eq." + itemB + ",and(store_id.neq." + a.storeId + "))",
        "/rest/v1/test_items?not.and=(store_id.eq." + a.storeId + ")",
        "/rest/v1/test_items?data->>k=eq.v",
        "/rest/v1/test_parts",
        "/rest/v1/test_parts?item_id=eq." + itemB,
        "/rest/v1/stores?id=eq." + b.storeId,
        "/rest/v1/store_members?store_id=eq." + b.storeId,
        "/rest/v1/store_settings",
    };
    for (const auto &q : queries) {
        const auto r = http->get(QString::fromStdString(q));
        EXPECT_EQ(r.status, 200) << q;
        EXPECT_EQ(r.body.indexOf(QByteArray::fromStdString(b.storeId)), -1) << q << " " << r.body.toStdString();
        EXPECT_EQ(r.body.indexOf("Theirs"), -1) << q;
    }
    // A's own store is served, which the absence checks above would not notice if it were missing.
    EXPECT_EQ(http->get("/rest/v1/stores").json().size(), 1u);

    // Embeds are confined too: B's parts never hang off A's rows, nor B's item off a part.
    auto r = http->get("/rest/v1/test_items?select=name,test_parts(count)");
    // The one seeded part hangs off B's item, so A's count is 0, in an object that is there even
    // without parts.
    EXPECT_EQ(r.json().dump(), R"([{"name":"Mine","test_parts":[{"count":0}]}])");
    r = http->get("/rest/v1/stores?select=name,store_members(display_name),test_items(name)");
    EXPECT_EQ(r.json().dump(), R"([{"name":"Shop A","store_members":[{"display_name":"Shop A owner"}],"test_items":[{"name":"Mine"}]}])");
    // Count over all rows respects the store.
    r = http->get("/rest/v1/test_items?select=id", {{"Prefer", "count=exact"}});
    // Rows 0 to 0 of 1: a total of 2 would give away that B's item exists.
    EXPECT_EQ(r.header("Content-Range"), "0-0/1");
}

TEST_F(StoreIsolation, WritesCannotReachAnotherStore)
{
    const std::string before = snapshot();
    const auto rep = QList<QPair<QByteArray, QByteArray>>{{"Prefer", "return=representation"}};

    auto r = http->patch(QString::fromStdString("/rest/v1/test_items?id=eq." + itemB), {{"name", "Hacked"}}, rep);
    EXPECT_EQ(r.status, 200);
    // The empty representation shows that the patch changed no row, which the bare 204 answers
    // below leave to the closing snapshot.
    EXPECT_EQ(r.json(), json::array());
    r = http->patch(QString::fromStdString("/rest/v1/test_items?or=(store_id.eq." + b.storeId + ",id.eq." + itemB + ")"),
                    {{"qty", 0}});
    EXPECT_EQ(r.status, 204);
    r = http->del(QString::fromStdString("/rest/v1/test_items?id=eq." + itemB));
    EXPECT_EQ(r.status, 204);
    r = http->del("/rest/v1/test_parts");
    EXPECT_EQ(r.status, 204);
    // A store goes only through "delete_account": nobody deletes one over REST.
    r = http->del(QString::fromStdString("/rest/v1/stores?id=eq." + b.storeId));
    EXPECT_EQ(r.status, 403);

    // Inserting into, or moving a row to, another store is refused.
    r = http->post("/rest/v1/test_items", {{"name", "Planted"}, {"store_id", b.storeId}});
    EXPECT_EQ(r.status, 403);
    EXPECT_EQ(r.json()["code"], "42501");
    r = http->patch(QString::fromStdString("/rest/v1/test_items?id=eq." + itemA), {{"store_id", b.storeId}});
    // Item A is in reach, so here it is the new store_id that is refused, not the match.
    EXPECT_EQ(r.status, 403);
    // Upserting over another store's primary key is refused, not merged.
    r = http->post("/rest/v1/test_items", {{"id", itemB}, {"name", "Hijack"}},
                   {{"Prefer", "resolution=merge-duplicates"}});
    EXPECT_EQ(r.status, 403);
    // Pointing at another store's row is refused, as pointing at no row is.
    r = http->post("/rest/v1/test_parts", {{"item_id", itemB}, {"label", "x"}});
    EXPECT_EQ(r.status, 400);
    EXPECT_EQ(r.json()["code"], "23503");
    // Both answers carry 23503, the foreign key violation code, but a row in another store gives
    // 400 with its own message and an id that no row has gives 409.
    EXPECT_EQ(r.json()["message"], "reference_to_another_store");
    r = http->post("/rest/v1/test_parts", {{"item_id", "9f9f9f9f-0000-4000-8000-000000000000"}, {"label", "x"}});
    EXPECT_EQ(r.status, 409);
    EXPECT_EQ(r.json()["code"], "23503");
    r = http->post("/rest/v1/stores", {{"name", "Second store"}});
    EXPECT_EQ(r.status, 403) << "stores are made by onboarding, not over REST";

    // Everything of A's own still works.
    EXPECT_EQ(http->patch(QString::fromStdString("/rest/v1/test_items?id=eq." + itemA), {{"qty", 5}}).status, 204);
    // Puts back the seeded qty of 1, so that the 5 written by A's own patch does not show as a
    // difference.
    backend.sql("UPDATE test_items SET qty = 1 WHERE id = ?", {itemA});
    EXPECT_EQ(snapshot(), before);
}

TEST_F(StoreIsolation, AnonymousCallersSeeNothingAndWriteNothing)
{
    TestHttp anon(backend.url(), backend.anonKey());
    for (const char *table : {"stores", "store_members", "store_settings", "test_items", "tax_configurations"}) {
        const auto r = anon.get(QString("/rest/v1/") + table);
        EXPECT_EQ(r.status, 200) << table;
        EXPECT_EQ(r.json(), json::array()) << table;
    }
    auto r = anon.post("/rest/v1/test_items", {{"name", "x"}, {"store_id", a.storeId}});
    // The same 42501 comes with 401 for an anonymous caller and with 403 for a signed-in member.
    EXPECT_EQ(r.status, 401);
    EXPECT_EQ(r.json()["code"], "42501");
    r = anon.del("/rest/v1/test_items");
    EXPECT_EQ(r.status, 401);
    // One item of each store is left: the insert added none and the unfiltered delete removed
    // none.
    EXPECT_EQ(backend.sql("SELECT count(*) AS n FROM test_items").front()["n"], 2);

    // Without even the anon key the request is refused outright.
    TestHttp nobody(backend.url(), "");
    r = nobody.get("/rest/v1/test_items");
    EXPECT_EQ(r.status, 401);
}

} // namespace
