// JSON from outside may nest 128 levels deep and no deeper, wherever it
// enters: a value nested 100,000 levels deep is refused with 400 instead of
// exhausting the server's stack, and the server keeps answering.
#include "../test_tables.h"

#include "backend/schema/value_codec.h"
#include "printing/json_limits.h"

#include <gtest/gtest.h>

#include <functional>

using namespace orvek::test;
using json = nlohmann::ordered_json;

namespace {

// Sends JSON nested exactly at the limit, one level past it and far past it through a table of
// entry points, and tells a refusal for depth from other errors. The fixture gives each test its
// own server with one shop, a client signed in as its member and one seeded item. The table test
// watches the bill count and reads that item after each entry, so a crash or a half-stored bill
// shows up next to the entry that caused it. A second test hides the deep value in the bearer
// token instead of a request body.
constexpr int kLimit = orvek::json_limits::kMaxDepth;

// A JSON array nested `depth` levels deep ("1" at depth 0).
std::string nested(int depth)
{
    // Built as plain text, so 100,000 levels need no recursion here. nested(3) is "[[[]]]"; zero
    // or less gives a scalar, which keeps the surrounding JSON valid when a caller subtracts its
    // own wrappers.
    return depth <= 0 ? std::string("1") : std::string(size_t(depth), '[') + std::string(size_t(depth), ']');
}

// A bare 400 is not enough, because the auth entry answers 400 at the allowed depth too. Either
// the code or the message text identifies the depth error.
bool refusedForDepth(const HttpResult &r)
{
    const json body = r.json();
    // is_object() must come first: value() throws on anything but an object. The code is read as
    // json rather than as a string, so a numeric code compares unequal instead of throwing.
    return r.status == 400 && body.is_object()
           && (body.value("code", json()) == "54001"
               || body.value("message", std::string()).find("nested too deeply") != std::string::npos);
}

class NestingLimit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        shop = backend.createStoreWithMember("Shop A");
        http = backend.clientFor(shop);
        // The update entry patches this row by its name, and the check after each entry reads it
        // back.
        seedItem(backend, shop.storeId, {"base", "B", 1, 1.0, true, json::object(), nullptr});
    }

    // The table name is pasted into the SQL, so pass only literals.
    int64_t count(const std::string &table)
    {
        return backend.sql("SELECT COUNT(*) AS n FROM " + table).front()["n"].get<int64_t>();
    }

    // The metadata goes in as raw text, so the caller decides the nesting. Quantity, price, totals
    // and payment all agree on 10, which leaves depth as the only reason to refuse the bill.
    HttpResult bill(const std::string &metadata)
    {
        const std::string body = R"({"store_id":")" + shop.storeId + R"(","print_mode":[],"bill":{"grand_total":10,)"
                                 R"("subtotal":10,"total_tax":0},"items":[{"product_id":null,"product_name":"Tea",)"
                                 R"("quantity":1,"unit_price":10,"metadata":)" + metadata + R"(}],"payments":)"
                                 R"({"total_paid_amount":10,"lines":[{"method_name":"Cash","paid_amount":10}]}})";
        return http->request("POST", "/functions/v1/create_bill_and_render", QByteArray::fromStdString(body));
    }

    // Members are destroyed in reverse order, so the client goes before the server it talks to.
    TestBackend backend;
    TestBackend::Member shop;
    std::unique_ptr<TestHttp> http;
};

TEST_F(NestingLimit, EveryEntryPointTakes128LevelsAndRefusesMore)
{
    // The layout entry finds this row by its use_for value and overwrites the overrides before
    // each request.
    backend.sql("INSERT INTO store_printer_templates (id, store_id, use_for, overrides, is_active) "
                "VALUES ('6a0f0c1e-5b1d-4a3c-8e2f-7d9b1c0a4e55', ?, 'nesting_test', NULL, 1)",
                {shop.storeId});
    int stored = 0;
    struct EntryPoint
    {
        const char *name;
        // Status expected at exactly the limit. It is 400 for the auth body, whose refresh token
        // is an array and not a string.
        int okStatus;
        // Sends a request whose JSON text nests exactly `depth` levels deep.
        std::function<HttpResult(int depth)> send;
    };
    // Each sender subtracts the levels its own wrapper adds. The insert body is one object around
    // the value, so at 128 it carries nested(127).
    const std::vector<EntryPoint> entryPoints = {
        {"table insert body", 201,
         [&](int d) {
             return http->request("POST", "/rest/v1/test_items",
                                  QByteArray::fromStdString(R"({"name":"n)" + std::to_string(d) + R"(","data":)"
                                                            + nested(d - 1) + "}"));
         }},
        {"table update body", 204,
         [&](int d) {
             return http->request("PATCH", "/rest/v1/test_items?name=eq.base",
                                  QByteArray::fromStdString(R"({"data":)" + nested(d - 1) + "}"));
         }},
        {"json filter value", 200,
         [&](int d) { return http->get(QString::fromStdString("/rest/v1/test_items?data=eq." + nested(d))); }},
        {"containment operand", 200,
         [&](int d) { return http->get(QString::fromStdString("/rest/v1/test_items?data=cs." + nested(d))); }},
        {"procedure body", 200,
         [&](int d) {
             // Two levels are taken by the body object and the p_identifiers object.
             return http->request("POST", "/rest/v1/rpc/api_get_print_payload",
                                  QByteArray::fromStdString(R"({"p_kind":"guest_bill","p_identifiers":{"bill":)"
                                                            + nested(d - 2) + "}}"));
         }},
        {"procedure json text argument", 200,
         [&](int d) {
             // The nested text travels inside a JSON string, so its depth counts from its own
             // outer object and not from the request body.
             const json body = {{"p_kind", "guest_bill"}, {"p_identifiers", R"({"bill":)" + nested(d - 1) + "}"}};
             return http->post("/rest/v1/rpc/api_get_print_payload", body);
         }},
        {"procedure GET argument", 200,
         [&](int d) {
             return http->get(QString::fromStdString(
                 "/rest/v1/rpc/api_get_print_payload?p_kind=guest_bill&p_identifiers={%22bill%22:" + nested(d - 1) + "}"));
         }},
        {"server function body", 200, [&](int d) { return bill(R"({"x":)" + nested(d - 4) + "}"); }},
        {"stored json column", 200,
         [&](int d) {
             // The row is written straight to the database, so the limit is met on reading. A new
             // name per call keeps each read to one row.
             const std::string name = "stored" + std::to_string(++stored);
             backend.sql("INSERT INTO test_items (id, store_id, name, data) VALUES (?, ?, ?, ?)",
                         {orvek::backend::schema::newUuid(), shop.storeId, name, nested(d)});
             return http->get(QString::fromStdString("/rest/v1/test_items?select=data&name=eq." + name));
         }},
        {"layout document", 200,
         [&](int d) {
             backend.sql("UPDATE store_printer_templates SET overrides = ? WHERE use_for = 'nesting_test'",
                         {R"({"blocks":[],"x":)" + nested(d - 1) + "}"});
             return http->post("/functions/v1/render_print_v2", {{"kind", "nesting_test"}, {"data", json::object()}});
         }},
        {"auth body", 400,
         [&](int d) {
             return http->request("POST", "/auth/v1/token?grant_type=refresh_token",
                                  QByteArray::fromStdString(R"({"refresh_token":)" + nested(d - 1) + "}"));
         }},
        {"storage list body", 200,
         [&](int d) {
             return http->request("POST", "/storage/v1/object/list/store-assets",
                                  QByteArray::fromStdString(R"({"prefix":"","x":)" + nested(d - 1) + "}"));
         }},
    };
    for (const auto &entry : entryPoints) {
        SCOPED_TRACE(entry.name);
        const int64_t bills = count("bills");
        const auto accepted = entry.send(kLimit);
        EXPECT_EQ(accepted.status, entry.okStatus) << accepted.body.left(300).toStdString();
        EXPECT_FALSE(refusedForDepth(accepted)) << accepted.body.left(300).toStdString();
        // Counted after the accepted request, since that one may rightly store a bill.
        const int64_t afterAccepted = count("bills");
        // 129 pins the exact edge; 100,000 is the depth that would exhaust a recursive parser's
        // stack.
        for (const int depth : {kLimit + 1, 100000}) {
            SCOPED_TRACE(depth);
            const auto refused = entry.send(depth);
            EXPECT_TRUE(refusedForDepth(refused)) << refused.status << " " << refused.body.left(300).toStdString();
        }
        EXPECT_EQ(count("bills"), afterAccepted) << "a refused bill is not stored";
        EXPECT_LE(afterAccepted - bills, 1);
        EXPECT_EQ(http->get("/rest/v1/test_items?select=name&name=eq.base").status, 200) << "the server still answers";
    }
}

TEST_F(NestingLimit, ATokenWithADeepPayloadIsJustInvalid)
{
    // Tokens carry their parts in URL-safe base64 without padding, so the payload is encoded the
    // same way.
    const QByteArray encode = QByteArray::fromStdString(nested(20000)).toBase64(QByteArray::Base64UrlEncoding
                                                                                 | QByteArray::OmitTrailingEquals);
    http->setToken(QString::fromLatin1("eyJhbGciOiJIUzI1NiJ9." + encode + ".c2ln"));
    const auto r = http->get("/rest/v1/test_items?select=name");
    // The depth is not reported as such: the caller sees the answer for an invalid token, 401 and
    // not 400.
    EXPECT_EQ(r.status, 401);
    EXPECT_EQ(r.json()["code"], "PGRST301");
}

} // namespace
