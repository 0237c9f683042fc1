// Reads over REST: the filter grammar, ordering, paging, select shapes,
// embeds and the singular-object answer, against a seeded store.
#include "support/test_backend.h"
#include "support/test_http.h"
#include "test_tables.h"

#include <gtest/gtest.h>

using namespace orvek::test;
using json = nlohmann::ordered_json;

namespace {

// Flattens a JSON answer into strings so a whole result can be compared with one list. A body that
// is not an array, such as an error object, becomes a single "<not an array: ...>" entry, so the
// failed comparison prints the body itself. A value that is not a string is dumped as JSON text,
// null becoming "null". Rows are const here, so operator[] cannot add a missing key: each row must
// already carry it.
std::vector<std::string> names(const json &rows, const char *key = "name")
{
    std::vector<std::string> out;
    if (!rows.is_array())
        return {"<not an array: " + rows.dump() + ">"};
    for (const auto &row : rows)
        out.push_back(row[key].is_string() ? row[key].get<std::string>() : row[key].dump());
    return out;
}

// The data is seeded once for the suite and shared by its tests, which only send GET requests. A
// test that wrote rows would change the names, counts and ranges the others expect.
class RestRead : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        backend = new TestBackend();
        shop = backend->createStoreWithMember("Shop A");
        other = backend->createStoreWithMember("Shop B");
        // The double braces around k and v matter: {{"k", "v"}} builds an object, while {"k", "v"}
        // would build an array of two strings and the data->nested->>k filter would find nothing.
        // Likewise {"x"} is a one-element array, which data->tags->>0 reads by index.
        const auto apple = seedItem(*backend, shop.storeId,
                                    {"Apple", "A1", 10, 1.5, true,
                                     json{{"color", "red"}, {"size", 3}, {"tags", {"x"}}, {"nested", {{"k", "v"}}}},
                                     "2024-01-01T10:00:00.000+00:00"});
        const auto banana = seedItem(*backend, shop.storeId,
                                     {"Banana", "B1", 20, 0.25, false, json{{"color", "yellow"}, {"size", 5}},
                                      "2024-02-01T08:00:00.000+00:00"});
        // Carries the NULL qty and NULL happened_at that the null filters and null placement cases
        // rely on. The lower-case name sorts after the capitalised ASCII names.
        seedItem(*backend, shop.storeId, {"cherry", "C1", nullptr, 100.0, true, json{{"color", "red"}, {"size", 1}}, nullptr});
        // The parentheses in the name force quoting inside in.(...) and or=(...) lists. The empty
        // code is expected to read back as NULL: this row matches code.is.null and drops out of
        // code=not.in.(A1,C1).
        seedItem(*backend, shop.storeId, {"Date (dried)", "", 5, nullptr, true, nullptr, "2024-03-01T00:00:00.000+00:00"});
        seedItem(*backend, shop.storeId, {"Éclair", "E1", 0, 2.0, false, json{{"color", "brown"}}, "2023-12-31T23:59:59.000+00:00"});
        seedPart(*backend, shop.storeId, apple, "stem", 0.1);
        seedPart(*backend, shop.storeId, apple, "leaf", 0.2);
        seedPart(*backend, shop.storeId, banana, "peel", 0.3);
        // Repeats the name, code and colour of the first shop's Apple, so a read that crossed
        // stores would show up as a second "Apple" in many expected lists.
        const auto otherApple = seedItem(*backend, other.storeId, {"Apple", "A1", 99, 9.0, true, json{{"color", "red"}}, nullptr});
        seedItem(*backend, other.storeId, {"Secret B", "S1", 1, 1.0, true, nullptr, nullptr});
        seedPart(*backend, other.storeId, otherApple, "foreign", 9.0);
    }
    static void TearDownTestSuite()
    {
        delete backend;
        backend = nullptr;
    }
    // Each test gets its own client, signed in as the first shop's member, so the expected lists
    // hold that shop's five items only.
    void SetUp() override
    {
        http = backend->clientFor(shop);
    }

    // Static because googletest builds a new fixture object for each test, while the backend and
    // its two stores must outlive them all.
    static TestBackend *backend;
    static TestBackend::Member shop;
    static TestBackend::Member other;
    std::unique_ptr<TestHttp> http;
};

TestBackend *RestRead::backend = nullptr;
TestBackend::Member RestRead::shop;
TestBackend::Member RestRead::other;

// Pairs a query string with the names it should return, in order. The ordering test uses it too,
// so the sequence in expected counts as much as its contents.
struct FilterCase
{
    const char *query;
    std::vector<std::string> expected;
};

TEST_F(RestRead, FilterGrammarSelectsTheExpectedRows)
{
    // Expected names follow name.asc, which here puts capitals before lower case and "Éclair"
    // last. Rows whose compared value is NULL match neither a comparison nor its opposite:
    // qty=gt.5 gives 10 and 20, qty=lte.5 gives 5 and 0, and cherry is in neither. Separate
    // parameters are ANDed. Times compare as instants, so 10:00 at +02:00 equals Banana's 08:00 at
    // +00:00; the sign is written %2B because a plain + can be decoded as a space.
    const std::vector<FilterCase> cases = {
        {"name=eq.Apple", {"Apple"}},
        {"name=neq.Apple", {"Banana", "Date (dried)", "cherry", "Éclair"}},
        {"qty=gt.5", {"Apple", "Banana"}},
        {"qty=gte.10", {"Apple", "Banana"}},
        {"qty=lt.10", {"Date (dried)", "Éclair"}},
        {"qty=lte.5", {"Date (dried)", "Éclair"}},
        {"price=eq.100", {"cherry"}},
        {"price=gt.1.75", {"cherry", "Éclair"}},
        {"active=is.true", {"Apple", "Date (dried)", "cherry"}},
        {"active=is.false", {"Banana", "Éclair"}},
        {"active=eq.false", {"Banana", "Éclair"}},
        {"qty=is.null", {"cherry"}},
        {"qty=not.is.null", {"Apple", "Banana", "Date (dried)", "Éclair"}},
        {"name=like.*an*", {"Banana"}},
        {"name=like.*AN*", {}},
        {"name=ilike.*AN*", {"Banana"}},
        {"name=ilike.éclair", {"Éclair"}},
        {"name=ilike.*(dried)", {"Date (dried)"}},
        {"code=in.(A1,C1)", {"Apple", "cherry"}},
        {"name=in.(\"Date (dried)\",Apple)", {"Apple", "Date (dried)"}},
        {"code=not.in.(A1,C1)", {"Banana", "Éclair"}},
        {"code=in.()", {}},
        {"name=not.eq.Apple&qty=gt.1", {"Banana", "Date (dried)"}},
        {"or=(qty.gt.15,price.eq.100)", {"Banana", "cherry"}},
        {"or=(name.eq.Apple,and(qty.lt.6,active.is.true))", {"Apple", "Date (dried)"}},
        {"not.or=(active.is.true,qty.is.null)", {"Banana", "Éclair"}},
        {"and=(qty.gte.5,or(code.eq.A1,code.is.null))", {"Apple", "Date (dried)"}},
        {"or=(name.eq.\"Date (dried)\",name.ilike.*ANA*)", {"Banana", "Date (dried)"}},
        {"data->>color=eq.red", {"Apple", "cherry"}},
        {"data->size=gt.2", {"Apple", "Banana"}},
        {"data->>size=eq.5", {"Banana"}},
        {"data->nested->>k=eq.v", {"Apple"}},
        {"data->tags->>0=eq.x", {"Apple"}},
        {"or=(data->>color.eq.brown,data->>color.eq.yellow)", {"Banana", "Éclair"}},
        {"happened_at=gte.2024-01-15", {"Banana", "Date (dried)"}},
        {"happened_at=lt.2024-01-01T11:00:00%2B00:00", {"Apple", "Éclair"}},
        {"happened_at=eq.2024-02-01T10:00:00%2B02:00", {"Banana"}},
        {"store_id=eq.", {"Apple", "Banana", "Date (dried)", "cherry", "Éclair"}},
    };
    for (const auto &c : cases) {
        std::string query = c.query;
        // The store id is only known once the store has been created, so this entry is completed
        // here instead of in the table.
        if (query == "store_id=eq.")
            query += shop.storeId;
        const auto r = http->get(QString::fromStdString("/rest/v1/test_items?select=name&order=name.asc&" + query));
        EXPECT_EQ(r.status, 200) << query << " " << r.body.toStdString();
        EXPECT_EQ(names(r.json()), c.expected) << query;
    }
}

TEST_F(RestRead, MalformedOrUnknownFiltersAreRefusedWithPostgrestErrors)
{
    // The code depends on what is wrong: a value that does not fit its column's type gives 22P02,
    // or 22007 for a time; an unknown column gives 42703 whether it is filtered, ordered or
    // selected; broken grammar gives PGRST100; and an embed with no relation gives PGRST200.
    const std::vector<std::tuple<const char *, int, const char *>> cases = {
        {"qty=eq.abc", 400, "22P02"},
        {"id=eq.not-a-uuid", 400, "22P02"},
        {"happened_at=gt.yesterday", 400, "22007"},
        {"nope=eq.1", 400, "42703"},
        {"name=foo.bar", 400, "PGRST100"},
        {"name=eq", 400, "PGRST100"},
        {"or=(name.eq.A", 400, "PGRST100"},
        {"or=name.eq.A", 400, "PGRST100"},
        {"code=in.A1,B1", 400, "PGRST100"},
        {"active=is.maybe", 400, "PGRST100"},
        {"order=nope.asc", 400, "42703"},
        {"order=name.sideways", 400, "PGRST100"},
        {"select=name,nope", 400, "42703"},
        {"select=name,(", 400, "PGRST100"},
        {"limit=abc", 400, "PGRST100"},
        {"limit=-1", 400, "PGRST100"},
        {"name;drop table stores=eq.1", 400, "PGRST100"},
        {"select=name,nothing_related(*)", 400, "PGRST200"},
    };
    for (const auto &[query, status, code] : cases) {
        const auto r = http->get(QString("/rest/v1/test_items?") + query);
        EXPECT_EQ(r.status, status) << query << " " << r.body.toStdString();
        const json body = r.json();
        // Must stop the test here, since value() on something other than an object throws.
        ASSERT_TRUE(body.is_object()) << query;
        EXPECT_EQ(body.value("code", ""), code) << query << " " << r.body.toStdString();
        // contains() is also true for a key holding null, so details and hint may be null but must
        // not be left out.
        EXPECT_TRUE(body.contains("message") && body.contains("details") && body.contains("hint")) << query;
    }
    // Absurd nesting and absurdly many values are bad requests, not crashes.
    std::string deep = "name.eq.x";
    // Builds and(and(...name.eq.x...)) 5000 levels deep; the request then wraps it in one more
    // or=(...).
    for (int i = 0; i < 5000; ++i)
        deep = "and(" + deep + ")";
    auto r = http->get(QString::fromStdString("/rest/v1/test_items?or=(" + deep + ")"));
    EXPECT_EQ(r.status, 400);
    std::string many = "in.(";
    // Produces x0,x1,...,x39999; the ternary leaves the comma off the first value.
    for (int i = 0; i < 40000; ++i)
        many += (i ? ",x" : "x") + std::to_string(i);
    r = http->get(QString::fromStdString("/rest/v1/test_items?code=" + many + ")"));
    // Either answer will do, as the list is well formed and merely huge. What matters is that the
    // server replies in an orderly way.
    EXPECT_TRUE(r.status == 200 || r.status == 400) << r.body.left(200).toStdString();

    EXPECT_EQ(http->get("/rest/v1/no_such_table").json().value("code", ""), "PGRST205");
    EXPECT_EQ(http->get("/rest/v1/no_such_table").status, 404);
    // Private tables are not reachable at all.
    EXPECT_EQ(http->get("/rest/v1/auth_refresh_tokens").status, 404);
    EXPECT_EQ(http->get("/rest/v1/auth_otps").status, 404);
}

TEST_F(RestRead, OrderingHonoursDirectionAndNullPlacement)
{
    // With no placement given, NULL sorts as the largest value: last in asc, first in desc. True
    // ranks above false, so active.desc lists the three active items first and name.desc then
    // orders each group. Date has no data, so its colour is NULL and it comes last when sorting by
    // colour.
    const std::vector<FilterCase> cases = {
        {"order=qty.asc", {"Éclair", "Date (dried)", "Apple", "Banana", "cherry"}},
        {"order=qty.asc.nullsfirst", {"cherry", "Éclair", "Date (dried)", "Apple", "Banana"}},
        {"order=qty.desc", {"cherry", "Banana", "Apple", "Date (dried)", "Éclair"}},
        {"order=qty.desc.nullslast", {"Banana", "Apple", "Date (dried)", "Éclair", "cherry"}},
        {"order=active.desc,name.desc", {"cherry", "Date (dried)", "Apple", "Éclair", "Banana"}},
        {"order=data->>color.asc,name.asc", {"Éclair", "Apple", "cherry", "Banana", "Date (dried)"}},
        {"order=happened_at.desc.nullslast", {"Date (dried)", "Banana", "Apple", "Éclair", "cherry"}},
    };
    for (const auto &c : cases) {
        const auto r = http->get(QString("/rest/v1/test_items?select=name&") + c.query);
        EXPECT_EQ(names(r.json()), c.expected) << c.query;
    }
}

TEST_F(RestRead, PagingByParametersAndRangeHeaderReportsContentRange)
{
    auto r = http->get("/rest/v1/test_items?select=name&order=name&limit=2&offset=1");
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(names(r.json()), (std::vector<std::string>{"Banana", "Date (dried)"}));
    // Content-Range positions count from zero and include both ends, so offset 1 with limit 2 is
    // 1-2. The total is * because no count was asked for.
    EXPECT_EQ(r.header("Content-Range"), "1-2/*");

    r = http->get("/rest/v1/test_items?select=name&order=name&limit=2&offset=1", {{"Prefer", "count=exact"}});
    // Once the total of 5 is known, the two rows are seen to be a part of the result, and the
    // status changes from 200 to 206.
    EXPECT_EQ(r.status, 206);
    EXPECT_EQ(r.header("Content-Range"), "1-2/5");

    // Range includes its last position, so 0-1 asks for two rows, the same as limit=2 with
    // offset=0.
    r = http->get("/rest/v1/test_items?select=name&order=name", {{"Range", "0-1"}, {"Range-Unit", "items"}, {"Prefer", "count=exact"}});
    EXPECT_EQ(names(r.json()), (std::vector<std::string>{"Apple", "Banana"}));
    EXPECT_EQ(r.header("Content-Range"), "0-1/5");

    r = http->get("/rest/v1/test_items?select=name&order=name", {{"Prefer", "count=exact"}});
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.header("Content-Range"), "0-4/5");

    // An offset past the end is not an error: the array is empty and the row span becomes *, while
    // the total is still reported.
    r = http->get("/rest/v1/test_items?select=name&offset=50", {{"Prefer", "count=exact"}});
    EXPECT_EQ(r.json(), json::array());
    EXPECT_EQ(r.header("Content-Range"), "*/5");

    r = http->get("/rest/v1/test_items?select=name", {{"Range", "5-2"}});
    EXPECT_EQ(r.status, 416);
}

TEST_F(RestRead, SelectShapesColumnsAliasesAndJsonPathsWithTheirTypes)
{
    auto r = http->get("/rest/v1/test_items?select=name,qty,price,active,data&name=eq.cherry");
    ASSERT_EQ(r.status, 200);
    // ordered_json keeps keys as they arrived, so comparing dumps also checks that columns follow
    // the select list.
    EXPECT_EQ(r.json()[0].dump(), R"({"name":"cherry","qty":null,"price":100.0,"active":true,"data":{"color":"red","size":1}})");
    // The dump above is written anew from parsed numbers, so a body saying 1e2 would pass it as
    // well. This looks at the bytes sent.
    EXPECT_TRUE(r.body.contains("\"price\":100.0")) << r.body.toStdString();

    // Both data->size and data->>size end up under the key "size". The arrow -> keeps the JSON
    // number 3, while ->> yields the text "3", so the quotes show which one won.
    r = http->get("/rest/v1/test_items?select=label:name,color:data->>color,size:data->size,data->>size&name=eq.Apple");
    EXPECT_EQ(r.json()[0].dump(), R"({"label":"Apple","color":"red","size":"3"})")
        << "the unaliased ->> path takes the key's name and overrides the earlier alias";

    r = http->get("/rest/v1/test_items?select=n:name,s:data->size&name=eq.Apple");
    EXPECT_EQ(r.json()[0].dump(), R"({"n":"Apple","s":3})");

    r = http->get("/rest/v1/test_items?name=eq.Apple");
    const json row = r.json()[0];
    EXPECT_EQ(row["store_id"], shop.storeId);
    EXPECT_EQ(row["qty"], 10);
    EXPECT_TRUE(row["qty"].is_number_integer());
    EXPECT_TRUE(row["price"].is_number_float());
    EXPECT_EQ(row["happened_at"], "2024-01-01T10:00:00.000+00:00");
    // Without a select the columns come in a fixed order, which this list pins down along with
    // their names.
    std::vector<std::string> keys;
    for (const auto &[k, v] : row.items())
        keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "store_id", "name", "code", "qty", "price", "active", "data",
                                              "happened_at", "created_at"}));
}

TEST_F(RestRead, EmbedsFollowForeignKeysInBothDirections)
{
    auto r = http->get("/rest/v1/test_items?select=name,test_parts(count)&order=name&limit=3");
    ASSERT_EQ(r.status, 200) << r.body.toStdString();
    // The second literal needs the j delimiter: the text contains )" after "dried", which would
    // end a plain R"( literal early. A parent without children still gets a count of 0.
    EXPECT_EQ(r.json().dump(),
              R"([{"name":"Apple","test_parts":[{"count":2}]},{"name":"Banana","test_parts":[{"count":1}]},)"
              R"j({"name":"Date (dried)","test_parts":[{"count":0}]}])j");

    // The embed is renamed in the answer, but its order parameter still goes by the table name.
    // Parts were seeded stem first, so leaf coming first shows that the order was applied.
    r = http->get("/rest/v1/test_items?select=name,parts:test_parts(label,weight)&test_parts.order=label.asc&name=eq.Apple");
    EXPECT_EQ(r.json().dump(), R"([{"name":"Apple","parts":[{"label":"leaf","weight":0.2},{"label":"stem","weight":0.1}]}])");

    // From part to item there is at most one match, so the embed is an object; from item to parts
    // it is an array. The other store's "foreign" part would sort first here if it were visible.
    r = http->get("/rest/v1/test_parts?select=label,test_items(name,qty)&order=label");
    EXPECT_EQ(r.json().dump(), std::string(R"([{"label":"leaf","test_items":{"name":"Apple","qty":10}},)")
                                   + R"({"label":"peel","test_items":{"name":"Banana","qty":20}},)"
                                   + R"({"label":"stem","test_items":{"name":"Apple","qty":10}}])");

    // An embed can also be named by its foreign key column, item_id, instead of by the table it
    // points to.
    r = http->get("/rest/v1/test_parts?select=label,item:item_id(name)&label=eq.peel");
    EXPECT_EQ(r.json().dump(), R"([{"label":"peel","item":{"name":"Banana"}}])");

    // !inner keeps only parents with a matching child.
    r = http->get("/rest/v1/test_items?select=name,test_parts!inner(label)&test_parts.label=eq.leaf");
    EXPECT_EQ(r.json().dump(), R"([{"name":"Apple","test_parts":[{"label":"leaf"}]}])");

    // Without !inner the embedded filter narrows the children only.
    r = http->get("/rest/v1/test_items?select=name,test_parts(label)&test_parts.label=eq.peel&order=name&limit=2");
    EXPECT_EQ(r.json().dump(), R"([{"name":"Apple","test_parts":[]},{"name":"Banana","test_parts":[{"label":"peel"}]}])");

    // Nested: part → item → its parts count.
    r = http->get("/rest/v1/test_parts?select=label,test_items(name,test_parts(count))&label=eq.peel");
    EXPECT_EQ(r.json().dump(), R"([{"label":"peel","test_items":{"name":"Banana","test_parts":[{"count":1}]}}])");
}

TEST_F(RestRead, SecretColumnsStayHidden)
{
    auto r = http->get("/rest/v1/test_parts?select=*&limit=1");
    ASSERT_EQ(r.status, 200);
    EXPECT_FALSE(r.json()[0].contains("secret_note"));
    // Naming the column is refused in a filter or an order as well as in select, since matching or
    // sorting on it would reveal its values without returning them.
    EXPECT_EQ(http->get("/rest/v1/test_parts?select=secret_note").status, 400);
    EXPECT_EQ(http->get("/rest/v1/test_parts?secret_note=eq.hidden").status, 400);
    EXPECT_EQ(http->get("/rest/v1/test_parts?order=secret_note").status, 400);
}

TEST_F(RestRead, SingularObjectAcceptHeaderNeedsExactlyOneRow)
{
    const QList<QPair<QByteArray, QByteArray>> single = {{"Accept", "application/vnd.pgrst.object+json"}};
    auto r = http->get("/rest/v1/test_items?select=name&name=eq.Apple", single);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.json().dump(), R"({"name":"Apple"})");
    // Only the start is compared, which leaves room for parameters such as a charset.
    EXPECT_TRUE(r.header("Content-Type").startsWith("application/vnd.pgrst.object+json"));

    r = http->get("/rest/v1/test_items?select=name&name=eq.Nothing", single);
    EXPECT_EQ(r.status, 406);
    EXPECT_EQ(r.json()["code"], "PGRST116");
    EXPECT_EQ(r.json()["details"], "The result contains 0 rows");

    r = http->get("/rest/v1/test_items?select=name&active=is.true", single);
    EXPECT_EQ(r.status, 406);
    // Apple, Date (dried) and cherry are active, and the refusal reports that count instead of
    // returning the first row.
    EXPECT_EQ(r.json()["details"], "The result contains 3 rows");
}

} // namespace
