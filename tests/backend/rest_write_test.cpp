// Writes over REST: inserts with defaults and typing, upserts, updates,
// deletes, the representation preferences, constraint errors, and bad input
// that must leave the database untouched.
#include "member_fixture.h"
#include "test_tables.h"

#include <gtest/gtest.h>

using namespace orvek::test;
using json = nlohmann::ordered_json;

namespace {

// Sends writes through the fixture's signed-in client and then checks two things: the HTTP answer
// (status, error code, message, returned rows) and what the tables really hold, read back with
// plain SQL that does not pass through REST. Tests that need the written rows in the answer send
// the header below; the others look at the status alone or query the database. Table-driven tests
// run their cases in order against one backend, so rows stored by an earlier case are still there
// for the later ones.
const QList<QPair<QByteArray, QByteArray>> kReturn = {{"Prefer", "return=representation"}};

class RestWrite : public MemberFixture
{
protected:
    // Counts the rows of all stores, not just those the client may see, so a row written to the
    // wrong place still shows. The name is joined into the SQL because a table name cannot be a
    // bound parameter; pass only literals.
    std::int64_t count(const std::string &table)
    {
        return backend.sql("SELECT count(*) AS n FROM " + table).front()["n"].get<std::int64_t>();
    }
};

TEST_F(RestWrite, InsertFillsDefaultsStoreAndKeepsNumericTypes)
{
    // The inner braces around "a" build a JSON object, so data is sent as {"a":1}. The price goes
    // out as the integer 100, to see it come back as a real.
    const auto r = http->post("/rest/v1/test_items", {{"name", "Tea"}, {"qty", 3}, {"price", 100}, {"data", {{"a", 1}}}},
                              kReturn);
    ASSERT_EQ(r.status, 201) << r.body.toStdString();
    const json row = r.json()[0];
    EXPECT_EQ(row["store_id"], shop.storeId);
    // The id was not sent; 36 is the length of a UUID in text form, 32 hex digits and 4 hyphens.
    EXPECT_EQ(row["id"].get<std::string>().size(), 36u);
    EXPECT_EQ(row["active"], true);
    // The type is checked on its own because the JSON library counts 100 and 100.0 as equal, so
    // comparing values would not notice an integer.
    EXPECT_TRUE(row["price"].is_number_float());
    // Looks at the raw text, since a client in another language sees the digits as written and not
    // this parser's idea of the type.
    EXPECT_TRUE(r.body.contains("\"price\":100.0")) << r.body.toStdString();
    EXPECT_TRUE(row["qty"].is_number_integer());
    EXPECT_EQ(row["data"], json({{"a", 1}}));
    // An unparsable string gives an invalid QDateTime, so this checks the format of the default
    // without knowing the time.
    EXPECT_TRUE(QDateTime::fromString(QString::fromStdString(row["created_at"].get<std::string>()), Qt::ISODateWithMs).isValid());

    // Numeric text and integral reals are accepted where Postgres accepts them.
    const auto typed = http->post("/rest/v1/test_items", {{"name", "Coffee"}, {"qty", 2.0}, {"price", "12.5"}}, kReturn);
    ASSERT_EQ(typed.status, 201) << typed.body.toStdString();
    // 2.0 has no fraction and fits the integer column, and the text "12.5" comes back as a number,
    // not as a string.
    EXPECT_EQ(typed.json()[0]["qty"], 2);
    EXPECT_EQ(typed.json()[0]["price"], 12.5);
}

TEST_F(RestWrite, BulkInsertAnswersRowsInOrderAndMinimalAnswersNothing)
{
    // The names are deliberately out of alphabetical order: an answer sorted by name would start
    // with "a" and fail the checks below.
    auto r = http->post("/rest/v1/test_items", json::array({{{"name", "b"}}, {{"name", "a"}}, {{"name", "c"}}}), kReturn);
    ASSERT_EQ(r.status, 201);
    EXPECT_EQ(r.json().size(), 3u);
    EXPECT_EQ(r.json()[0]["name"], "b");
    EXPECT_EQ(r.json()[2]["name"], "c");

    // Without a Prefer header the row is still stored but the body stays empty; the three rows
    // above and this one make the 4 counted.
    r = http->post("/rest/v1/test_items", {{"name", "d"}});
    EXPECT_EQ(r.status, 201);
    EXPECT_TRUE(r.body.isEmpty());
    EXPECT_EQ(count("test_items"), 4);

    // The select list cuts the returned row down to one column, and the Accept type asks for a
    // bare object in place of an array of one. Comparing the dumped text also proves that no other
    // column slipped in.
    r = http->post("/rest/v1/test_items?select=name", {{"name", "e"}},
                   {{"Prefer", "return=representation"}, {"Accept", "application/vnd.pgrst.object+json"}});
    EXPECT_EQ(r.json().dump(), R"({"name":"e"})");
}

// Each write below collides on exactly one key, so the constraint named in the message can only be
// the one under test.
TEST_F(RestWrite, UniqueViolationNamesTheConstraint)
{
    ASSERT_EQ(http->post("/rest/v1/test_items", {{"name", "Tea"}, {"code", "T"}}).status, 201);
    // No code is sent here, so only the name can collide with the stored row.
    auto r = http->post("/rest/v1/test_items", {{"name", "Tea"}});
    EXPECT_EQ(r.status, 409);
    EXPECT_EQ(r.json()["code"], "23505");
    EXPECT_EQ(r.json()["message"], "duplicate key value violates unique constraint \"test_items_store_id_name_key\"");

    // The name is new this time and the code "T" is taken, which moves the conflict to the other
    // constraint.
    r = http->post("/rest/v1/test_items", {{"name", "Other"}, {"code", "T"}});
    EXPECT_EQ(r.json()["message"], "duplicate key value violates unique constraint \"test_items_store_id_code_key\"");

    // Both refused inserts left nothing behind, so the table holds one row and the first result is
    // the Tea row even without a filter or an order.
    const std::string id = backend.sql("SELECT id FROM test_items").front()["id"];
    r = http->post("/rest/v1/test_items", {{"id", id}, {"name", "Third"}});
    EXPECT_EQ(r.json()["message"], "duplicate key value violates unique constraint \"test_items_pkey\"");

    // The same name in another store is no conflict.
    const auto other = backend.createStoreWithMember("Shop B");
    // Uniqueness covers store and name together; the second store's client may therefore use "Tea"
    // as well.
    EXPECT_EQ(backend.clientFor(other)->post("/rest/v1/test_items", {{"name", "Tea"}}).status, 201);

    // Taxes: the name conflict message mentions "name", which the client maps to its field.
    EXPECT_EQ(http->post("/rest/v1/tax_configurations", {{"name", "GST"}, {"rate", 5}}).status, 201);
    // The rates differ, 5 and 12, so the name alone causes the conflict.
    r = http->post("/rest/v1/tax_configurations", {{"name", "GST"}, {"rate", 12}});
    EXPECT_EQ(r.json()["message"], "duplicate key value violates unique constraint \"tax_configurations_store_id_name_key\"");
}

// Walks one row through three upserts: merged by its id, merged by store and name, then ignored.
// The quantity goes 1, 5, 7 and stays 7, so each step depends on the one before it.
TEST_F(RestWrite, UpsertMergesOnTheConflictTargetOrIgnores)
{
    auto r = http->post("/rest/v1/test_items", {{"name", "Tea"}, {"qty", 1}, {"price", 2}}, kReturn);
    const std::string id = r.json()[0]["id"];

    // No on_conflict is given, so the row is matched by the id it carries. The price is left out
    // on purpose, to show that a merge touches only the columns sent.
    r = http->post("/rest/v1/test_items", {{"id", id}, {"name", "Tea"}, {"qty", 5}},
                   {{"Prefer", "return=representation,resolution=merge-duplicates"}});
    ASSERT_EQ(r.status, 201) << r.body.toStdString();
    EXPECT_EQ(r.json()[0]["qty"], 5);
    EXPECT_EQ(r.json()[0]["price"], 2.0) << "columns left out keep their values";
    EXPECT_EQ(count("test_items"), 1);

    // The body has no id and no store_id: the store is filled in by the server before the conflict
    // is looked for. Getting the old id back shows that the stored row was changed and not
    // replaced.
    r = http->post("/rest/v1/test_items?on_conflict=store_id,name", {{"name", "Tea"}, {"qty", 7}},
                   {{"Prefer", "return=representation,resolution=merge-duplicates"}});
    ASSERT_EQ(r.status, 201) << r.body.toStdString();
    EXPECT_EQ(r.json()[0]["id"], id);
    EXPECT_EQ(r.json()[0]["qty"], 7);

    // Tea exists and is skipped, so the answer lists only the row really inserted, one of the two
    // sent.
    r = http->post("/rest/v1/test_items?on_conflict=store_id,name", json::array({{{"name", "Tea"}, {"qty", 9}}, {{"name", "New"}}}),
                   {{"Prefer", "return=representation,resolution=ignore-duplicates"}});
    ASSERT_EQ(r.status, 201);
    EXPECT_EQ(r.json().size(), 1u);
    EXPECT_EQ(r.json()[0]["name"], "New");
    // The skipped row is absent from the answer, so its quantity is read from the table: still 7,
    // not the 9 that was sent.
    EXPECT_EQ(backend.sql("SELECT qty FROM test_items WHERE id = ?", {id}).front()["qty"], 7);

    // No unique constraint covers qty, so it cannot serve as a conflict target; 42P10 is the code
    // PostgreSQL uses for that.
    r = http->post("/rest/v1/test_items?on_conflict=qty", {{"name", "X"}}, {{"Prefer", "resolution=merge-duplicates"}});
    EXPECT_EQ(r.status, 400);
    EXPECT_EQ(r.json()["code"], "42P10");
}

TEST_F(RestWrite, UpdateAndDeleteFollowTheFilters)
{
    http->post("/rest/v1/test_items", json::array({{{"name", "a"}, {"qty", 1}}, {{"name", "b"}, {"qty", 2}}, {{"name", "c"}, {"qty", 3}}}));
    // The filter qty=gte.2 takes b and c out of the quantities 1, 2 and 3, hence two rows in the
    // answer and two with the new price in the table.
    auto r = http->patch("/rest/v1/test_items?qty=gte.2", {{"price", 9.5}}, kReturn);
    ASSERT_EQ(r.status, 200);
    EXPECT_EQ(r.json().size(), 2u);
    EXPECT_EQ(backend.sql("SELECT count(*) AS n FROM test_items WHERE price = 9.5").front()["n"], 2);

    backend.sql("UPDATE store_settings SET updated_at = '2000-01-01T00:00:00.000+00:00'");
    http->post("/rest/v1/store_settings", {{"locale", "en_IN"}});
    // Sets the time back once more after the insert, so that only the PATCH below can be what
    // moves it.
    backend.sql("UPDATE store_settings SET updated_at = '2000-01-01T00:00:00.000+00:00'");
    http->patch("/rest/v1/store_settings", {{"locale", "ar_SA"}});
    // ISO timestamps sort as text in time order: "2000-01-01..." is less than "2001", and any
    // later year is greater.
    EXPECT_GT(backend.sql("SELECT updated_at FROM store_settings").front()["updated_at"].get<std::string>(), "2001")
        << "a change moves updated_at";

    // Without the representation header a successful update answers 204, so the new value is read
    // from the table.
    r = http->patch("/rest/v1/test_items?name=eq.a", {{"qty", 10}});
    EXPECT_EQ(r.status, 204);
    EXPECT_EQ(backend.sql("SELECT qty FROM test_items WHERE name = 'a'").front()["qty"], 10);

    // A column the table does not have is an error of the request, not something silently dropped.
    r = http->patch("/rest/v1/test_items?name=eq.a", {{"nope", 1}});
    EXPECT_EQ(r.status, 400);
    EXPECT_EQ(r.json()["code"], "PGRST204");

    // A delete can return the rows it removed. The list takes a and b, which leaves only c for the
    // last delete.
    r = http->del("/rest/v1/test_items?name=in.(a,b)", kReturn);
    ASSERT_EQ(r.status, 200);
    EXPECT_EQ(r.json().size(), 2u);
    EXPECT_EQ(count("test_items"), 1);

    r = http->del("/rest/v1/test_items?name=eq.c");
    EXPECT_EQ(r.status, 204);
    EXPECT_EQ(count("test_items"), 0);
}

TEST_F(RestWrite, BadInputIsRefusedAndNothingIsWritten)
{
    // The body is raw bytes and not a JSON value, so that text which is not valid JSON can be sent
    // too.
    struct Case
    {
        const char *what;
        QByteArray method;
        QString path;
        QByteArray body;
        int status;
    };
    // The two "second row" cases start with a good row: if the insert were not all or nothing,
    // "ok" or "same" would remain in the table. The last case sends a well-formed id that no item
    // has, which is a conflict (409) and not bad syntax (400).
    const std::vector<Case> cases = {
        {"not json", "POST", "/rest/v1/test_items", "{name: 'x'", 400},
        {"scalar body", "POST", "/rest/v1/test_items", "42", 400},
        {"unknown column", "POST", "/rest/v1/test_items", R"({"name":"x","colour":"red"})", 400},
        {"text into integer", "POST", "/rest/v1/test_items", R"({"name":"x","qty":"many"})", 400},
        {"object into numeric", "POST", "/rest/v1/test_items", R"({"name":"x","price":{"v":1}})", 400},
        {"bad uuid", "POST", "/rest/v1/test_items", R"({"id":"123","name":"x"})", 400},
        {"bad timestamp", "POST", "/rest/v1/test_items", R"({"name":"x","happened_at":"soon"})", 400},
        {"missing required", "POST", "/rest/v1/test_items", R"({"qty":1})", 400},
        {"second row bad", "POST", "/rest/v1/test_items", R"([{"name":"ok"},{"name":"y","qty":"z"}])", 400},
        {"second row duplicate", "POST", "/rest/v1/test_items", R"([{"name":"same"},{"name":"same"}])", 409},
        {"array patch", "PATCH", "/rest/v1/test_items", R"([{"name":"x"}])", 400},
        {"hidden column", "POST", "/rest/v1/test_parts", R"({"secret_note":"x"})", 400},
        {"private table", "POST", "/rest/v1/auth_users", R"({"phone":"1"})", 404},
        {"dangling reference", "POST", "/rest/v1/test_parts", R"({"item_id":"00000000-0000-4000-8000-000000000000"})", 409},
    };
    // These checks do not stop the loop, so one run reports every failing case, each with its
    // label.
    for (const auto &c : cases) {
        const auto r = http->request(c.method, c.path, c.body, {{"Content-Type", "application/json"}});
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body.toStdString();
        EXPECT_TRUE(r.json().contains("message")) << c.what;
    }
    // Counting once after the loop is enough: the tables began empty, so a row kept by any of the
    // cases would show here.
    EXPECT_EQ(count("test_items"), 0);
    EXPECT_EQ(count("test_parts"), 0);

    // A body of over 11 MiB, 11534336 bytes of name alone, is answered with 413 and stores
    // nothing.
    const QByteArray huge(11 * 1024 * 1024, 'x');
    const auto r = http->request("POST", "/rest/v1/test_items", "{\"name\":\"" + huge + "\"}");
    EXPECT_EQ(r.status, 413);
    EXPECT_EQ(count("test_items"), 0);
}

// One write carries at most a bounded number of rows and bytes; past either
// it is refused whole, naming the figures, and nothing of it is written.
TEST_F(RestWrite, WritesPastTheRowAndSizeBoundsAreRefusedWhole)
{
    // Builds the JSON by hand with distinct names, so that no insert fails on a duplicate: rows(2,
    // "a") gives [{"name":"a0"},{"name":"a1"}].
    const auto rows = [](size_t n, const std::string &prefix) {
        QByteArray body = "[";
        for (size_t i = 0; i < n; ++i)
            body += (i ? ",{\"name\":\"" : "{\"name\":\"") + QByteArray::fromStdString(prefix + std::to_string(i)) + "\"}";
        return body + "]";
    };
    // The padding is exactly 4194304 bytes, so the JSON around it is what goes past the figure:
    // {"name":""} adds 11 bytes and makes 4194315.
    const QByteArray padding(4 * 1024 * 1024, 'x');
    const QList<QPair<QByteArray, QByteArray>> plain = {{"Content-Type", "application/json"}};
    const QList<QPair<QByteArray, QByteArray>> merge = {{"Content-Type", "application/json"},
                                                        {"Prefer", "resolution=merge-duplicates"}};
    struct Case
    {
        const char *what;
        QByteArray method;
        QString path;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        int status;
        std::string message; // part of the refusal's message
        // Rows this case adds to the table, 0 when it is refused.
        std::int64_t written;
    };
    // The order matters. The first case stores a0 to a9999; the upsert then repeats those names
    // plus a10000, and the update aims at the stored a0. The second case uses the prefix "b", so
    // its refusal cannot come from duplicate names.
    const std::vector<Case> cases = {
        {"rows at the bound", "POST", "/rest/v1/test_items", rows(10000, "a"), plain, 201, "", 10000},
        {"one row past the bound", "POST", "/rest/v1/test_items", rows(10001, "b"), plain, 413,
         "at most 10000 rows, this one has 10001", 0},
        {"an upsert past the bound", "POST", "/rest/v1/test_items", rows(10001, "a"), merge, 413,
         "at most 10000 rows", 0},
        {"one row of more than 4 MiB", "POST", "/rest/v1/test_items", "{\"name\":\"" + padding + "\"}", plain,
         413, "more than the 4194304 bytes", 0},
        {"an update of more than 4 MiB", "PATCH", "/rest/v1/test_items?name=eq.a0", "{\"code\":\"" + padding + "\"}",
         plain, 413, "more than the 4194304 bytes", 0},
    };
    // Running total over the cases: 10000 after the first, and unchanged after each refusal.
    std::int64_t expected = 0;
    for (const auto &c : cases) {
        const auto r = http->request(c.method, c.path, c.body, c.headers);
        ASSERT_EQ(r.status, c.status) << c.what << ": " << r.body.left(300).toStdString();
        if (c.status == 413) {
            EXPECT_EQ(r.json()["code"], "PGRST413") << c.what;
            EXPECT_NE(r.json()["message"].get<std::string>().find(c.message), std::string::npos)
                << c.what << ": " << r.json()["message"];
        }
        expected += c.written;
        EXPECT_EQ(count("test_items"), expected) << c.what;
    }
    // None of the inserts sets a code, so any value found here would have come from the refused
    // update.
    EXPECT_EQ(backend.sql("SELECT count(*) AS n FROM test_items WHERE code IS NOT NULL").front()["n"], 0);
}

TEST_F(RestWrite, SingularWriteWithTwoRowsIsRolledBack)
{
    http->post("/rest/v1/test_items", json::array({{{"name", "a"}, {"qty", 1}}, {{"name", "b"}, {"qty", 1}}}));
    // Both rows match, while the Accept type asks for exactly one object. The refusal is only
    // known once two rows are affected, so the change to them must be undone.
    const auto r = http->patch("/rest/v1/test_items?qty=eq.1", {{"qty", 2}},
                               {{"Prefer", "return=representation"}, {"Accept", "application/vnd.pgrst.object+json"}});
    EXPECT_EQ(r.status, 406);
    EXPECT_EQ(backend.sql("SELECT count(*) AS n FROM test_items WHERE qty = 1").front()["n"], 2);
}

// Role and category names are one per store whatever the case of their letters;
// another store may use the same names.
TEST_F(MemberFixture, RoleAndCategoryNamesAreOnePerStoreWhateverTheirCase)
{
    const TestBackend::Member other = backend.createStoreWithMember("Shop B");
    const std::unique_ptr<TestHttp> otherHttp = backend.clientFor(other);
    struct Case
    {
        const char *table;
        const char *first;
        const char *second;
        int status; // of the second write into the same store
        const char *constraint;
    };
    // All cases write into the same store, so no two may share a name. "Bakery" with "Bakery
    // Items" and "Stock" with "Stocker" show that whole names are compared, not their beginnings.
    const Case cases[] = {
        {"product_categories", "Dairy", "dairy", 409, "product_categories_store_id_name_key"},
        {"product_categories", "Fresh Fruit", "FRESH FRUIT", 409, "product_categories_store_id_name_key"},
        {"product_categories", "Bakery", "Bakery Items", 201, ""},
        {"store_roles", "Floor Staff", "Floor Staff", 409, "store_roles_store_id_name_key"},
        {"store_roles", "Shift Lead", "shift lead", 409, "store_roles_store_id_name_key"},
        {"store_roles", "Stock", "Stocker", 201, ""},
    };
    // Puts the name into the JSON and the table into the path without escaping; names with quotes
    // or backslashes would break the body.
    const auto write = [](TestHttp &client, const TestBackend::Member &member, const char *table, const char *name) {
        const QByteArray body = "{\"store_id\":\"" + QByteArray::fromStdString(member.storeId) + "\",\"name\":\""
                                + QByteArray(name) + "\"}";
        return client.request("POST", QByteArray("/rest/v1/") + table, body, {{"Content-Type", "application/json"}});
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.table) + ": " + c.first + " then " + c.second);
        // Stops the test if the first name is not stored, since the second write would then have
        // nothing to collide with.
        ASSERT_EQ(write(*http, shop, c.table, c.first).status, 201);
        const HttpResult second = write(*http, shop, c.table, c.second);
        EXPECT_EQ(second.status, c.status) << second.body.toStdString();
        if (c.status == 409)
            EXPECT_NE(second.json().value("message", std::string()).find(c.constraint), std::string::npos)
                << second.body.toStdString();
        // The other store has its own names.
        EXPECT_EQ(write(*otherHttp, other, c.table, c.second).status, 201);
    }
    // A rename into another role's name is refused; a role may change the case of its own.
    const auto rename = [&](const char *from, const char *to) {
        return http->request("PATCH", QByteArray("/rest/v1/store_roles?name=eq.") + from,
                             QByteArray("{\"name\":\"") + to + "\"}", {{"Content-Type", "application/json"}});
    };
    // "Floor Staff" exists, so this differs from it only in case. The refusal leaves "Stocker",
    // stored by the last case, under its own name for the next rename to find.
    EXPECT_EQ(rename("Stocker", "FLOOR STAFF").status, 409);
    EXPECT_LT(rename("Stocker", "STOCKER").status, 300);
}

} // namespace
