// Long work on the backend does not hold the other terminals: a sign-in that
// checks thirty PINs, a write near the row bound, a 5 MiB import and a purge
// that makes the bills' tables afresh are each parked just before they commit
// (their work done, the write lock theirs),
// and meanwhile another terminal's reads are all answered, seeing the data as
// it was, while its write waits its turn. Let go, the long request and the
// waiting write both land whole. Procedures that only read go beside the
// writer as table reads do.
#include "backend/auth/pin_attempts.h"
#include "backend/auth/pin_hash.h"
#include "backend/rpc/test_hooks.h"
#include "support/cash_seed.h"
#include "support/signin_seed.h"
#include "support/test_backend.h"
#include "support/test_http.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>

using namespace orvek::test;
using Json = nlohmann::ordered_json;

namespace {

constexpr auto kPhone = "+919812350000";

// Spins the event loop until `done`; the deadline only keeps a broken backend
// from hanging the suite.
bool waitUntil(const std::function<bool()> &done)
{
    QDeadlineTimer guard(std::chrono::minutes(2));
    while (!done()) {
        if (guard.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

class ConcurrentRequests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        orvek::backend::auth::setPinHashCost(orvek::backend::auth::PinHashCost::minimal());
        orvek::backend::auth::setPinThrottlePolicy({});
        shop = backend.createStoreWithMember("Busy Shop", kPhone);
        setMemberPin(backend, shop, "100000");
        otherTerminal = backend.clientFor(shop);
    }

    void TearDown() override { backend.backend().holdCommits(false); }

    // Sent without waiting, from a connection of its own.
    QNetworkReply *send(const QString &path, const QByteArray &body, const std::string &token)
    {
        QNetworkRequest request(QUrl(backend.url().toString() + path));
        request.setRawHeader("apikey", backend.anonKey().toUtf8());
        request.setRawHeader("Authorization", "Bearer " + QByteArray::fromStdString(token));
        request.setRawHeader("Content-Type", "application/json");
        return network.post(request, body);
    }

    long long count(const std::string &sql) { return backend.sql(sql).front()["n"].get<long long>(); }

    TestBackend backend;
    TestBackend::Member shop;
    std::unique_ptr<TestHttp> otherTerminal;
    QNetworkAccessManager network;
};

TEST_F(ConcurrentRequests, ReadsAreAnsweredWhileLongWorkRunsAndNothingIsLost)
{
    struct Scenario
    {
        const char *what;
        std::function<void()> prepare;
        QString path;
        std::function<QByteArray()> body;
        int status;
        std::string countSql; // what the long request adds
        std::function<long long()> added;
    };
    std::string lastPin;
    int importRows = 0;
    const std::vector<Scenario> scenarios = {
        {"a sign-in among thirty members whose PINs predate lookup keys",
         [&] {
             auto owner = backend.clientFor(shop);
             const std::string role = makeRole(backend, shop.storeId, {"pos.sale"});
             for (int i = 1; i < 30; ++i) {
                 lastPin = std::to_string(100000 + i * 11);
                 const auto made = owner->post("/rest/v1/rpc/create_store_member",
                                               {{"p_display_name", "Member " + std::to_string(i)},
                                                {"p_store_role_id", role},
                                                {"p_pin", lastPin}});
                 ASSERT_LT(made.status, 300) << made.body.toStdString();
             }
             backend.sql("UPDATE store_members SET pin_key = NULL, pin_lookup = NULL");
         },
         "/functions/v1/login_with_pin",
         [&] { return QByteArray::fromStdString(Json{{"mobile_number", kPhone}, {"pin", lastPin}}.dump()); }, 200,
         "SELECT count(*) AS n FROM store_members WHERE pin_key IS NOT NULL", [] { return 1; }},
        {"a write of 10,000 customers", [] {}, "/rest/v1/customers",
         [] {
             Json rows = Json::array();
             for (int i = 0; i < 10000; ++i)
                 rows.push_back({{"name", "Customer " + std::to_string(i)}});
             return QByteArray::fromStdString(rows.dump());
         },
         201, "SELECT count(*) AS n FROM customers WHERE name LIKE 'Customer %'", [] { return 10000; }},
        {"an import of 5 MiB", [] {}, "/functions/v1/bulk-product-import",
         [&] {
             std::string csv = "Category,Barcode,SKU,Product Name,Tax,Price\n";
             // Long SKUs make the file large: a name is held to a product name's bound.
             const std::string longSku(480, 's');
             int &rows = importRows;
             while (csv.size() < 5u * 1024 * 1024 - 1024) { // just within the import's bound
                 ++rows;
                 csv += "Category " + std::to_string(rows % 20) + "," + std::to_string(700000 + rows) + ",SKU"
                        + std::to_string(rows) + longSku + ",Product " + std::to_string(rows) + ",5%,2.50\n";
             }
             return QByteArray::fromStdString(Json{{"store_id", shop.storeId}, {"csv", csv}}.dump());
         },
         200, "SELECT count(*) AS n FROM products WHERE name LIKE 'Product %'", [&] { return importRows; }},
        {"a purge of every bill, which makes the bills' tables afresh",
         [&] {
             for (int i = 0; i < 300; ++i)
                 seedCashBill(backend, shop.storeId, nullptr, {cashPaid(1.0 + i)});
         },
         "/rest/v1/rpc/rpc_purge_transactions", [] { return QByteArray(R"({"p_dry_run":false})"); }, 200,
         "SELECT count(*) AS n FROM bills", [] { return -300; }},
    };

    for (const Scenario &s : scenarios) {
        SCOPED_TRACE(s.what);
        s.prepare();
        const long long before = count(s.countSql);
        const long long walkInsBefore = count("SELECT count(*) AS n FROM customers WHERE name = 'Walk-in'");

        backend.backend().holdCommits(true);
        std::unique_ptr<QNetworkReply> longRequest(send(s.path, s.body(), shop.accessToken));
        ASSERT_TRUE(waitUntil([&] { return backend.backend().heldCommits() == 1 || longRequest->isFinished(); }));
        ASSERT_FALSE(longRequest->isFinished()) << longRequest->readAll().left(300).toStdString();

        // Another terminal writes too: its write waits for the long one.
        std::unique_ptr<QNetworkReply> smallWrite(
            send("/rest/v1/customers", R"({"name":"Walk-in"})", shop.accessToken));

        // Its reads are answered meanwhile, and see nothing of the long request.
        const long long billsBefore = count("SELECT count(*) AS n FROM bills");
        for (int i = 0; i < 30; ++i) {
            const char *reads[] = {"/rest/v1/customers?select=id,name&name=like.Customer*",
                                   "/rest/v1/products?select=id,name&limit=20", "/rest/v1/bills?select=id"};
            const auto read = otherTerminal->get(reads[i % 3]);
            ASSERT_EQ(read.status, 200) << read.body.toStdString();
            if (i % 3 == 0) {
                EXPECT_EQ(read.json().size(),
                          size_t(count("SELECT count(*) AS n FROM customers WHERE name LIKE 'Customer %'")));
            } else if (i % 3 == 2) {
                EXPECT_EQ(read.json().size(), size_t(billsBefore));
            }
        }
        EXPECT_EQ(count(s.countSql), before);
        EXPECT_FALSE(longRequest->isFinished());
        EXPECT_FALSE(smallWrite->isFinished());
        EXPECT_EQ(backend.backend().heldCommits(), 1);

        backend.backend().holdCommits(false);
        ASSERT_TRUE(waitUntil([&] { return longRequest->isFinished() && smallWrite->isFinished(); }));
        EXPECT_EQ(longRequest->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), s.status)
            << longRequest->readAll().left(300).toStdString();
        EXPECT_EQ(smallWrite->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 201);
        EXPECT_EQ(count(s.countSql), before + s.added());
        EXPECT_EQ(count("SELECT count(*) AS n FROM customers WHERE name = 'Walk-in'"), walkInsBefore + 1);
    }
}

} // namespace

namespace {

// Order numbers come from the store's one counter, on one writer at a time:
// terminals asking at once never share a number, and none is skipped.
TEST_F(ConcurrentRequests, TerminalsAskingAtOnceGetDistinctOrderNumbers)
{
    constexpr int kTerminals = 4;
    constexpr int kEach = 25;
    std::vector<std::unique_ptr<QNetworkAccessManager>> terminals;
    std::vector<std::unique_ptr<QNetworkReply>> asked;
    for (int t = 0; t < kTerminals; ++t) {
        terminals.push_back(std::make_unique<QNetworkAccessManager>());
        for (int i = 0; i < kEach; ++i) {
            QNetworkRequest request(QUrl(backend.url().toString() + "/rest/v1/rpc/rpc_next_doc_number"));
            request.setRawHeader("apikey", backend.anonKey().toUtf8());
            request.setRawHeader("Authorization", "Bearer " + QByteArray::fromStdString(shop.accessToken));
            request.setRawHeader("Content-Type", "application/json");
            asked.emplace_back(terminals.back()->post(request, R"({"p_kind":"order"})"));
        }
    }
    ASSERT_TRUE(waitUntil([&] {
        return std::all_of(asked.begin(), asked.end(), [](const auto &reply) { return reply->isFinished(); });
    }));
    std::set<long long> numbers;
    for (const auto &reply : asked) {
        ASSERT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        numbers.insert(Json::parse(reply->readAll().toStdString()).at(0).at("number").get<long long>());
    }
    EXPECT_EQ(numbers.size(), size_t(kTerminals * kEach));
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), kTerminals * kEach);
}

} // namespace

namespace {

// A procedure declared as a reader that writes all the same: refused on its
// read lane, so it can never write beside the writer without the gate.
const bool writingReaderRegistered = [] {
    orvek::backend::rpc::addForTests(
        "test_reader_that_writes",
        [](orvek::backend::rpc::CallContext &c) {
            c.db.query("INSERT INTO customers (id, store_id, name) VALUES (lower(hex(randomblob(16))), ?, 'Sneaked')",
                       {c.caller.storeId});
            return orvek::backend::rpc::CallResult::ok(Json::array());
        },
        orvek::backend::rights::members(), false, std::nullopt, true);
    return true;
}();

// Reports and lookups called as procedures write nothing, so they are answered
// while a write is parked before its commit, on the data committed before it;
// a procedure that writes (a number) waits its turn behind it.
TEST_F(ConcurrentRequests, ReadingProceduresAnswerWhileAWriteIsParked)
{
    ASSERT_TRUE(writingReaderRegistered);
    backend.sql("INSERT INTO customers (id, store_id, name) VALUES ('c-1', ?, 'Regular')", {shop.storeId});
    struct Call
    {
        const char *procedure;
        Json body;
    };
    const std::vector<Call> readers = {
        {"report_aggregate_generic",
         {{"p_store_id", shop.storeId}, {"p_template_key", "sales_log"}, {"p_date_from", "2000-01-01"},
          {"p_date_to", "2100-12-31"}, {"p_filter", Json::object()}}},
        {"rpc_customer_bill_history", {{"p_customer_id", "c-1"}, {"p_limit", 20}, {"p_offset", 0}}},
        {"rpc_customer_loyalty_history", {{"p_customer_id", "c-1"}, {"p_limit", 20}, {"p_offset", 0}}},
        {"get_store_sale_payment_methods", {{"p_store_id", shop.storeId}}},
        {"get_store_refund_payment_methods", {{"p_store_id", shop.storeId}}},
        {"fn_loyalty_calc_points", {{"p_store_id", shop.storeId}, {"p_amount", 100.0}}},
    };

    backend.backend().holdCommits(true);
    std::unique_ptr<QNetworkReply> parked(send("/rest/v1/customers", R"({"name":"Parked"})", shop.accessToken));
    ASSERT_TRUE(waitUntil([&] { return backend.backend().heldCommits() == 1 || parked->isFinished(); }));
    ASSERT_FALSE(parked->isFinished()) << parked->readAll().toStdString();
    std::unique_ptr<QNetworkReply> number(send("/rest/v1/rpc/rpc_next_doc_number", R"({"p_kind":"order"})",
                                               shop.accessToken));

    for (const Call &call : readers) {
        SCOPED_TRACE(call.procedure);
        const auto answer = otherTerminal->post(QString::fromLatin1("/rest/v1/rpc/") + call.procedure, call.body);
        EXPECT_EQ(answer.status, 200) << answer.body.toStdString();
    }
    // The GET form of a reader goes beside the writer too.
    const auto byGet = otherTerminal->get("/rest/v1/rpc/rpc_customer_bill_history?p_customer_id=c-1&p_limit=5&p_offset=0");
    EXPECT_EQ(byGet.status, 200) << byGet.body.toStdString();
    // A reader that tries to write is refused and writes nothing.
    const auto sneaked = otherTerminal->post("/rest/v1/rpc/test_reader_that_writes", Json::object());
    EXPECT_GE(sneaked.status, 400) << sneaked.body.toStdString();

    EXPECT_FALSE(parked->isFinished());
    EXPECT_FALSE(number->isFinished());
    EXPECT_EQ(backend.backend().heldCommits(), 1);
    EXPECT_EQ(count("SELECT count(*) AS n FROM customers WHERE name = 'Parked'"), 0);

    backend.backend().holdCommits(false);
    ASSERT_TRUE(waitUntil([&] { return parked->isFinished() && number->isFinished(); }));
    EXPECT_EQ(parked->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 201);
    EXPECT_EQ(number->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    EXPECT_EQ(count("SELECT count(*) AS n FROM customers WHERE name = 'Sneaked'"), 0);
    // The lane that refused the write still reads, and the writer still writes.
    EXPECT_EQ(otherTerminal->post("/rest/v1/rpc/rpc_customer_bill_history",
                                  {{"p_customer_id", "c-1"}, {"p_limit", 20}, {"p_offset", 0}}).status, 200);
    EXPECT_EQ(otherTerminal->post("/rest/v1/customers", {{"name", "After"}}).status, 201);
}

} // namespace
