// Procedures and server functions: registration, who may call them, the
// context they get, and the request's transaction around them.
#include "member_fixture.h"
#include "test_tables.h"

#include "backend/http/api_error.h"
#include "backend/rest/table_api.h"
#include "backend/rest/writer.h"
#include "backend/rpc/test_hooks.h"
#include "backend/schema/schema.h"
#include "backend/schema/value_codec.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <gtest/gtest.h>

using namespace orvek::test;
using namespace orvek::backend;
using json = nlohmann::ordered_json;

namespace {

// The lambda runs during static initialisation, so the handlers are registered before main starts
// a test; the bool just gives it something to initialise. The last argument goes with the route:
// the tests call handlers added with false under /rest/v1/rpc/ and those added with true under
// /functions/v1/.
const bool rpcTestProceduresRegistered = [] {
    // Echoes who called and what was sent.
    rpc::addForTests("test_whoami", [](rpc::CallContext &c) {
        return rpc::CallResult::ok({{"store_id", c.caller.storeId}, {"member_id", c.caller.memberId}, {"body", c.body}});
    }, rights::members(), false);
    rpc::addForTests("test_public_echo", [](rpc::CallContext &c) { return rpc::CallResult::ok(c.body); }, rights::anyone(), true);
    // Writes a row, then fails: the write must not survive.
    rpc::addForTests("test_write_then_fail", [](rpc::CallContext &c) -> rpc::CallResult {
        // The body names no store. The Writer gets the caller as well as the database, and the
        // sibling handler's row is later found under the caller's store.
        rest::Writer(c.db, c.caller).insert(*schema::findTable("test_items"), {{"name", "half-done"}});
        // The lambda has no return statement, so its result type is spelled out; otherwise void
        // would be deduced.
        throw ApiError(400, "P0001", "refused after writing");
    }, rights::members(), true);
    // Writes a row and answers an error status: the write is kept.
    rpc::addForTests("test_write_and_refuse", [](rpc::CallContext &c) {
        // The delay and shutdown tests use this handler too: its committed row shows in the
        // database that the work is done while the answer is still held back.
        rest::Writer(c.db, c.caller).insert(*schema::findTable("test_items"), {{"name", "counted"}});
        return rpc::CallResult::with(422, {{"message", "refused but counted"}});
    }, rights::members(), true);
    // Goes through the table API the way feature handlers do.
    rpc::addForTests("test_table_api", [](rpc::CallContext &c) {
        const std::string name = c.body["name"];
        json out;
        out["inserted"] = rest::insertRows(c, "tax_configurations", {{"name", name}, {"rate", 5}});
        // The insert answers with an array even for one object, so the new row's id is read from
        // element 0. The update and the delete then address the row by that id.
        const std::string id = out["inserted"][0]["id"];
        out["updated"] = rest::updateRows(c, "tax_configurations", {{"rate", 7.5}},
                                          rest::queryOf({{"id", rest::equalTo(id)}}));
        // This step filters by name, so the awkward names from the test pass through equalTo here
        // and must come back as one exact match.
        out["selected"] = rest::selectRows(c, "tax_configurations",
                                           rest::queryOf({{"select", "name,rate"}, {"name", rest::equalTo(name)}}));
        out["deleted"] = rest::deleteRows(c, "tax_configurations", rest::queryOf({{"id", rest::equalTo(id)}}));
        // With no filter this reads each tax row the caller may see. The row made above is already
        // deleted, so anything left would belong to somebody else.
        out["left"] = rest::selectRows(c, "tax_configurations");
        return rpc::CallResult::ok(out);
    }, rights::members(), false);
    rpc::addForTests("test_raw", [](rpc::CallContext &) {
        rpc::CallResult r;
        // The length is given rather than measured: two escaped bytes and the five letters of
        // "hello" make 7. The escape \x40 ends where it should because "h" is no hex digit.
        r.raw = QByteArray("\x1b\x40hello", 7);
        r.contentType = "application/octet-stream";
        return r;
    }, rights::members(), true);
    return true;
}();

using Rpc = MemberFixture;

TEST_F(Rpc, HandlersSeeTheCallersStoreAndTheBody)
{
    auto r = http->post("/rest/v1/rpc/test_whoami", {{"p_x", 1.5}});
    ASSERT_EQ(r.status, 200) << r.body.toStdString();
    // Comparing the dumped text also pins the order of the keys and the way 1.5 is written, not
    // just the values.
    EXPECT_EQ(r.json().dump(), json({{"store_id", shop.storeId}, {"member_id", shop.memberId}, {"body", {{"p_x", 1.5}}}}).dump());

    // On a GET the query string takes the place of the body, and its values stay text: p_id=7
    // arrives as "7", not as the number 7.
    r = http->get("/rest/v1/rpc/test_whoami?p_id=7");
    EXPECT_EQ(r.json()["body"], json({{"p_id", "7"}}));

    // An empty object must reach the handler as an object, not as null.
    r = http->post("/rest/v1/rpc/test_whoami", json::object());
    EXPECT_EQ(r.json()["body"], json::object());
    // A body that is not JSON is answered with 400 instead of reaching the echo as something else.
    EXPECT_EQ(http->request("POST", "/rest/v1/rpc/test_whoami", "{oops").status, 400);
}

TEST_F(Rpc, TheTableApiAppliesTheRestRules)
{
    const auto other = backend.createStoreWithMember("Shop B");
    // This row is written straight to the database under the other store. If a table API call
    // ignored the caller's store, the row would turn up in "left".
    backend.sql("INSERT INTO tax_configurations (id, store_id, name, rate) VALUES (?, ?, 'Theirs', 1.0)",
                {"33333333-3333-4333-8333-333333333333", other.storeId});
    // Names a filter must match whole, whatever of the grammar they hold.
    for (const char *name : {"VAT & GST, 5%", "say \"five\"", "back\\slash\\", "or(a.eq.b)", "*"}) {
        SCOPED_TRACE(name);
        const auto r = http->post("/rest/v1/rpc/test_table_api", {{"name", name}});
        ASSERT_EQ(r.status, 200) << r.body.toStdString();
        const json out = r.json();
        // The handler sent only name and rate, so the store id in the answer was filled in from
        // the caller.
        EXPECT_EQ(out["inserted"][0]["store_id"], shop.storeId);
        EXPECT_EQ(out["updated"][0]["rate"], 7.5);
        // Just the two selected columns come back, with the rate already changed from 5 to 7.5 by
        // the update before it.
        EXPECT_EQ(out["selected"], json::array({{{"name", name}, {"rate", 7.5}}}));
        EXPECT_EQ(out["deleted"].size(), 1u);
        EXPECT_EQ(out["left"], json::array()) << "the other store's tax stays invisible";
    }
}

TEST_F(Rpc, AnonymousCallersReachOnlyAnonymousHandlers)
{
    // This client carries the public key but no member's token, which makes it an anonymous
    // caller.
    TestHttp anon(backend.url(), backend.anonKey());
    auto r = anon.post("/rest/v1/rpc/test_whoami", json::object());
    EXPECT_EQ(r.status, 401);
    EXPECT_EQ(r.json()["code"], "42501");
    r = anon.post("/functions/v1/test_public_echo", {{"mobile_number", "+91"}});
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.json(), json({{"mobile_number", "+91"}}));
    // The rights check holds on the functions route as well: test_raw is for members, so no bytes
    // are handed out.
    EXPECT_EQ(anon.post("/functions/v1/test_raw", json::object()).status, 401);

    // A stale token does not block what anyone may call, and counts for nothing there.
    TestHttp stale(backend.url(), backend.anonKey());
    // The expired token belongs to a real member of this shop. The caller is treated as anonymous,
    // so the public echo answers 200 and the members' procedure 401.
    stale.setToken(QString::fromStdString(backend.expiredTokenFor(shop)));
    EXPECT_EQ(stale.post("/functions/v1/test_public_echo", {{"a", 1}}).status, 200);
    EXPECT_EQ(stale.post("/rest/v1/rpc/test_whoami", json::object()).status, 401);
}

TEST_F(Rpc, UnknownNamesAre404)
{
    // An unknown procedure also carries an error code of its own, which is checked besides the
    // status.
    auto r = http->post("/rest/v1/rpc/no_such_procedure", json::object());
    EXPECT_EQ(r.status, 404);
    EXPECT_EQ(r.json()["code"], "PGRST202");
    EXPECT_EQ(http->post("/functions/v1/no_such_function", json::object()).status, 404);
    EXPECT_EQ(http->get("/nowhere").status, 404);
}

TEST_F(Rpc, AThrownRefusalRollsBackAndAnAnsweredOneCommits)
{
    auto r = http->post("/functions/v1/test_write_then_fail", json::object());
    EXPECT_EQ(r.status, 400);
    EXPECT_EQ(r.json()["message"], "refused after writing");
    // The status alone would not show a rollback, so the table itself is read, past the REST
    // layer.
    EXPECT_TRUE(backend.sql("SELECT 1 FROM test_items WHERE name = 'half-done'").empty());

    r = http->post("/functions/v1/test_write_and_refuse", json::object());
    EXPECT_EQ(r.status, 422);
    // The 422 did not undo the insert. What separates the two handlers is returning against
    // throwing, not the status code.
    EXPECT_EQ(backend.sql("SELECT store_id FROM test_items WHERE name = 'counted'").front()["store_id"], shop.storeId);
}

TEST_F(Rpc, RawAnswersKeepTheirBytes)
{
    const auto r = http->post("/functions/v1/test_raw", json::object());
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, QByteArray("\x1b\x40hello", 7));
    EXPECT_EQ(r.header("Content-Type"), "application/octet-stream");
}

TEST_F(Rpc, ResponseDelayHoldsTheAnswerAfterTheWorkIsCommitted)
{
    // Held back long enough that no stall of a busy machine lets it through between the checks below.
    backend.setResponseDelay(std::chrono::seconds(5), "/functions/v1/test_write_and_refuse");
    // The request goes through a manager of its own because http->post returns only once the
    // answer is there, and this test has to look around while it is not.
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(backend.url().toString() + "/functions/v1/test_write_and_refuse"));
    request.setRawHeader("apikey", backend.anonKey().toUtf8());
    request.setRawHeader("Authorization", "Bearer " + QByteArray::fromStdString(shop.accessToken));
    request.setRawHeader("Content-Type", "application/json");
    QNetworkReply *slow = network.post(request, QByteArray("{}"));

    // Wait until the delayed call's row is committed, while its answer is still held back.
    QEventLoop loop;
    // Each round runs the event loop for about 5 ms. The request is sent from that loop, so
    // polling without running it would wait for a row that cannot come.
    while (backend.sql("SELECT 1 FROM test_items WHERE name = 'counted'").empty()) {
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    EXPECT_FALSE(slow->isFinished());
    // Other routes answer meanwhile.
    EXPECT_EQ(http->get("/rest/v1/stores?select=id").status, 200);
    // Checked again after the other route answered, which shows that this answer did not slip in
    // ahead of the delayed one.
    EXPECT_FALSE(slow->isFinished());

    // The signal is connected first and isFinished asked next. If the reply had already finished,
    // the signal would not come again and exec would wait forever.
    QObject::connect(slow, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!slow->isFinished())
        loop.exec();
    EXPECT_EQ(slow->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 422);
    delete slow;
    backend.setResponseDelay(std::chrono::milliseconds(0));
}

TEST(RpcShutdown, StoppingWithAHeldBackAnswerIsSafe)
{
    // The backend is held by pointer and not by a fixture, so the test can destroy it halfway
    // through and still look at the reply afterwards.
    auto backend = std::make_unique<TestBackend>();
    const auto shop = backend->createStoreWithMember("Shop A");
    // A minute is far longer than the steps below take, so the answer is still held back when the
    // backend goes.
    backend->setResponseDelay(std::chrono::milliseconds(60000));
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(backend->url().toString() + "/functions/v1/test_write_and_refuse"));
    request.setRawHeader("Authorization", "Bearer " + QByteArray::fromStdString(shop.accessToken));
    request.setRawHeader("Content-Type", "application/json");
    QNetworkReply *held = network.post(request, QByteArray("{}"));
    QEventLoop loop;
    // Waiting for the row makes sure the backend is stopped after the handler's work and before
    // its answer, not before the request arrived.
    while (backend->sql("SELECT 1 FROM test_items WHERE name = 'counted'").empty()) {
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    backend.reset(); // must return promptly and not crash
    QObject::connect(held, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!held->isFinished())
        loop.exec();
    // The backend went away without answering, so the reply has to end in an error instead of
    // staying open.
    EXPECT_NE(held->error(), QNetworkReply::NoError);
    delete held;
}

} // namespace

namespace {

// The barcode the product editor proposes for a category: one more than the
// largest of the store's prefix-and-five-digit barcodes; the store's own only.
TEST_F(Rpc, NextCategoryBarcodeCountsTheStoresOwnBarcodes)
{
    const auto other = backend.createStoreWithMember("Shop B");
    const std::string drinks = schema::newUuid(), snacks = schema::newUuid(), theirs = schema::newUuid();
    backend.sql("INSERT INTO product_categories (id, store_id, name, barcode_prefix) VALUES (?, ?, 'Drinks', 'DR')",
                {drinks, shop.storeId});
    // Snacks is given no prefix, so its barcodes are the plain five-digit ones.
    backend.sql("INSERT INTO product_categories (id, store_id, name) VALUES (?, ?, 'Snacks')", {snacks, shop.storeId});
    backend.sql("INSERT INTO product_categories (id, store_id, name) VALUES (?, ?, 'Theirs')", {theirs, other.storeId});
    // If other stores' products counted, the first question for Drinks would be answered with
    // DR00051 instead of DR00001.
    backend.sql("INSERT INTO products (id, store_id, name, barcode) VALUES (?, ?, 'Theirs', 'DR00050')",
                {schema::newUuid(), other.storeId});
    const auto ask = [&](const std::string &category, const std::string &store) {
        return http->post("/rest/v1/rpc/get_next_category_barcode", {{"p_store_id", store}, {"p_category_id", category}});
    };
    // The cases run in order and their products stay. In the second, DR00007 gives DR00008, while
    // DR0000X has a letter among its digits, DR000070 has six digits and 00099 lacks the prefix.
    // The third skips ABCDE, but finds 00099 from the second and answers 00100.
    const struct
    {
        const char *what;
        // Inserted just before the question is asked, on top of what earlier cases left.
        std::vector<const char *> barcodes;
        std::string category;
        const char *expected;
    } cases[] = {
        {"none yet", {}, drinks, "DR00001"},
        {"00007 exists", {"DR00007", "DR0000X", "DR000070", "00099"}, drinks, "DR00008"},
        {"no prefix", {"ABCDE"}, snacks, "00100"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const char *barcode : c.barcodes)
            backend.sql("INSERT INTO products (id, store_id, name, barcode) VALUES (?, ?, ?, ?)",
                        {schema::newUuid(), shop.storeId, std::string("P ") + barcode, barcode});
        const auto r = ask(c.category, shop.storeId);
        ASSERT_EQ(r.status, 200) << r.body.toStdString();
        EXPECT_EQ(r.json()["barcode"], c.expected);
        EXPECT_EQ(r.json()["pad_length"], 5);
        EXPECT_EQ(r.json()["category_id"], c.category);
    }
    EXPECT_EQ(ask(drinks, shop.storeId).json()["prefix"], "DR");
    // A category without a prefix answers null, not an empty string.
    EXPECT_TRUE(ask(snacks, shop.storeId).json()["prefix"].is_null());
    // Another store's category gets the same 404 as an id that does not exist, so the answer does
    // not give its existence away.
    EXPECT_EQ(ask(theirs, shop.storeId).status, 404);
    EXPECT_EQ(ask(schema::newUuid(), shop.storeId).status, 404);
    // Naming another store is refused with 403 even though the category is the caller's own.
    EXPECT_EQ(ask(drinks, other.storeId).status, 403);

    // Products may share the empty barcode, as they share none; not a real one.
    EXPECT_EQ(http->post("/rest/v1/products", {{"name", "A"}, {"barcode", ""}}).status, 201);
    EXPECT_EQ(http->post("/rest/v1/products", {{"name", "B"}, {"barcode", ""}}).status, 201);
    // DR00007 is in the store since the second case, so this real barcode clashes where the empty
    // one did not.
    const auto clash = http->post("/rest/v1/products", {{"name", "C"}, {"barcode", "DR00007"}});
    EXPECT_EQ(clash.status, 409);
    EXPECT_TRUE(clash.body.contains("products_store_id_barcode_key")) << clash.body.toStdString();
}

} // namespace
