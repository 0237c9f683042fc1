/*
 * Drives the client through its public interface against a running backend: table reads and
 * writes, raw HTTP requests, sessions, functions and file uploads. The fixture starts each test
 * with a signed-in client, and the tests run its tasks to the end with awaitTask or take the
 * expected exception from failureOf. Signing in spends the member's first refresh token, a state
 * that several session tests build on. Tests of large answers fill the table by SQL and compare
 * what the client hands over with the backend's byte totals or with a plain HTTP read.
 */
#include "platform/backend_client/backend_client.h"
#include "support/task_failure.h"
#include "support/test_backend.h"

#include <gtest/gtest.h>

using namespace orvek;
using namespace orvek::test;

namespace {

// A client signed in as a member of a fresh store on a real local backend, with a
// handful of tax rows whose names are the awkward values of the URL and grammar.
class BackendClientAgainstBackend : public ::testing::Test
{
protected:
    // setSession trades the refresh token for a new session, so member.refreshToken is spent once
    // this returns. A test that needs a valid one must take it from currentSession().
    void SetUp() override
    {
        member = backend.createStoreWithMember("Corner Shop");
        client = std::make_unique<BackendClient>(backend.url().toString(), backend.anonKey());
        awaitTask(client->auth().setSession(QString::fromStdString(member.refreshToken)));
        // Fatal on purpose: tests dereference currentSession() without a check, and a fatal
        // failure here keeps the test body from running.
        ASSERT_TRUE(client->auth().currentSession());
    }

    // The rate is Json so that a row can carry null as well as a number. Names must differ within
    // a store, because the table has a unique key on store_id and name.
    Json taxRow(const std::string &name, Json rate, bool isDefault = false) const
    {
        return {{"store_id", member.storeId}, {"name", name}, {"rate", rate}, {"is_default", isDefault}};
    }

    // 40,000 tax rows in one statement; nameSql and rateSql are SQL over the row number i.
    void seedFortyThousandTaxes(const std::string &nameSql, const std::string &rateSql)
    {
        // The count starts at 0 and the last step adds 1 to 39998, which makes 40,000 rows.
        // Padding i to twelve digits gives each row its own id and makes text order equal row
        // order: row 42 ends in 000000000042. The store id is bound as a parameter, but nameSql
        // and rateSql are pasted in as SQL, so literals in them need their own quotes, and nameSql
        // must differ for each i to satisfy the unique key.
        backend.sql("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 39999) "
                    "INSERT INTO tax_configurations (id, store_id, name, rate) "
                    "SELECT printf('00000000-0000-4000-8000-%012d', i), ?, " + nameSql + ", " + rateSql + " FROM n",
                    {member.storeId});
    }

    // The read cases depend on these exact rows: the rates are 5, 12, 18, 28, null and 0, and only
    // the row with the quotes is a default. A row added or changed here shifts several expected
    // lists.
    void seedTaxes()
    {
        Json rows = Json::array();
        rows.push_back(taxRow("a,b", 5.0));
        rows.push_back(taxRow("(x)", 12.0));
        rows.push_back(taxRow("say \"hi\"", 18.0, true));
        rows.push_back(taxRow("चाय ☕", 28.0));
        rows.push_back(taxRow("x.y:z", nullptr));
        rows.push_back(taxRow("50% & more", 0.0));
        awaitTask(client->from("tax_configurations").insert(rows).execute());
    }

    // Keeps the order of the answer, so comparing the result with a list checks the sorting as
    // well as the selection.
    QStringList names(const Json &rows) const
    {
        QStringList out;
        for (const auto &row : rows)
            out.append(QString::fromStdString(row["name"].get<std::string>()));
        return out;
    }

    // Declared before the client because members are destroyed in reverse order: the client goes
    // first, while the backend it talks to still exists.
    orvek::test::TestBackend backend;
    orvek::test::TestBackend::Member member;
    std::unique_ptr<BackendClient> client;
};

// One read: what to add to a query that already has its table and columns, and the names that must
// come back.
struct ReadCase
{
    // Becomes part of the test's name, so it has to be unique among the cases and made of letters,
    // digits and underscores.
    const char *name;
    std::function<void(QueryBuilder &)> build;
    QStringList expected; // names, in the order the backend answers
};

// Builds on the fixture, so each case gets its own backend, store and rows, and none can disturb
// another.
class BackendClientReads : public BackendClientAgainstBackend, public ::testing::WithParamInterface<ReadCase>
{
};

TEST_P(BackendClientReads, AnswerTheExpectedRows)
{
    seedTaxes();
    QueryBuilder query = client->from("tax_configurations").select("name,rate");
    // The case changes the builder in place, so its filters and order are set before execute sends
    // the request.
    GetParam().build(query);
    EXPECT_EQ(names(awaitTask(query.execute())), GetParam().expected);
}

// Cases that expect several rows also sort them, since without an order the sequence would be up
// to the database. Bounds follow from the seeded rates: gt 5 and lt 28 leave 12 and 18, while gte
// 5 and lte 12 keep both ends. In "range" the rates without null sort to 0, 5, 12, 18, 28, and
// positions 1 to 2, counted from zero with both included, are 5 and 12. The second argument of
// order is false for descending, the third says whether nulls come first.
INSTANTIATE_TEST_SUITE_P(
    Each, BackendClientReads,
    ::testing::Values(
        ReadCase{"eq_comma", [](QueryBuilder &q) { q.eq("name", "a,b"); }, {"a,b"}},
        ReadCase{"eq_parentheses", [](QueryBuilder &q) { q.eq("name", "(x)"); }, {"(x)"}},
        ReadCase{"eq_quotes", [](QueryBuilder &q) { q.eq("name", "say \"hi\""); }, {"say \"hi\""}},
        ReadCase{"eq_unicode", [](QueryBuilder &q) { q.eq("name", "चाय ☕"); }, {"चाय ☕"}},
        ReadCase{"eq_percent_ampersand", [](QueryBuilder &q) { q.eq("name", "50% & more"); }, {"50% & more"}},
        ReadCase{"neq", [](QueryBuilder &q) { q.neq("name", "a,b").order("name"); },
                 {"(x)", "50% & more", "say \"hi\"", "x.y:z", "चाय ☕"}},
        ReadCase{"gt_lt", [](QueryBuilder &q) { q.gt("rate", 5).lt("rate", 28).order("rate"); }, {"(x)", "say \"hi\""}},
        ReadCase{"gte_lte", [](QueryBuilder &q) { q.gte("rate", 5.0).lte("rate", 12.0).order("rate"); }, {"a,b", "(x)"}},
        ReadCase{"like", [](QueryBuilder &q) { q.like("name", "%(x%"); }, {"(x)"}},
        ReadCase{"ilike", [](QueryBuilder &q) { q.ilike("name", "SAY%"); }, {"say \"hi\""}},
        ReadCase{"is_null", [](QueryBuilder &q) { q.is("rate", nullptr); }, {"x.y:z"}},
        ReadCase{"is_true", [](QueryBuilder &q) { q.is("is_default", true); }, {"say \"hi\""}},
        ReadCase{"in_awkward", [](QueryBuilder &q) { q.in("name", {"a,b", "(x)", "x.y:z", "say \"hi\""}).order("name"); },
                 {"(x)", "a,b", "say \"hi\"", "x.y:z"}},
        ReadCase{"or_awkward",
                 [](QueryBuilder &q) { q.or_({Filter::eq("name", "a,b"), Filter::ilike("name", "%Y:Z")}).order("name"); },
                 {"a,b", "x.y:z"}},
        ReadCase{"or_nested_and",
                 [](QueryBuilder &q) {
                     // Rates from 10 to 20 are 12 and 18. The row "(x)" with 12 meets both sides
                     // of the "or" and must still appear once.
                     q.or_({Filter::all({Filter::gte("rate", 10), Filter::lte("rate", 20)}), Filter::eq("name", "(x)")})
                         .order("rate");
                 },
                 {"(x)", "say \"hi\""}},
        ReadCase{"not", [](QueryBuilder &q) { q.not_("rate", "is", nullptr).gt("rate", 15).order("rate"); },
                 {"say \"hi\"", "चाय ☕"}},
        ReadCase{"order_nulls_first", [](QueryBuilder &q) { q.order("rate", false, true).limit(2); },
                 {"x.y:z", "चाय ☕"}},
        ReadCase{"order_nulls_last", [](QueryBuilder &q) { q.order("rate", false, false).limit(2); },
                 {"चाय ☕", "say \"hi\""}},
        ReadCase{"range", [](QueryBuilder &q) { q.not_("rate", "is", nullptr).order("rate").range(1, 2); },
                 {"a,b", "(x)"}}),
    [](const auto &info) { return std::string(info.param.name); });

// The backend reads "+" in a query string as a space; the client must send a
// literal plus encoded.
TEST_F(BackendClientAgainstBackend, PlusSignsAndSpacesSurviveTheQueryString)
{
    awaitTask(client->from("tax_configurations").insert(taxRow("C++ tea + milk", 1.0)).execute());
    awaitTask(client->from("tax_configurations").insert(taxRow("C tea milk", 2.0)).execute());
    // Had the pluses arrived as spaces, the filter would look for a name that neither row has, and
    // the answer would be empty.
    EXPECT_EQ(names(awaitTask(client->from("tax_configurations").select("name").eq("name", "C++ tea + milk").execute())),
              QStringList{"C++ tea + milk"});
    EXPECT_EQ(names(awaitTask(client->from("tax_configurations").select("name").ilike("name", "c++%").execute())),
              QStringList{"C++ tea + milk"});
    // The filter of an update travels in the query string too; the returned row proves that it
    // matched. Only the selected column comes back.
    const Json updated = awaitTask(
        client->from("tax_configurations").update({{"rate", 3.0}}).eq("name", "C++ tea + milk").select("rate").execute());
    EXPECT_EQ(updated.dump(), R"([{"rate":3.0}])");
}

TEST_F(BackendClientAgainstBackend, SingleAndMaybeSingle)
{
    seedTaxes();
    // single() turns the one-element list into the object itself.
    const Json one = awaitTask(client->from("tax_configurations").select("name,rate").eq("name", "(x)").single().execute());
    ASSERT_TRUE(one.is_object());
    EXPECT_EQ(one["name"], "(x)");
    EXPECT_TRUE(one["rate"].is_number_float()); // numeric columns come back as reals

    // With single() no row is an error, and so are several: the later call without a filter meets
    // all six rows.
    const auto none = failureOf<PostgrestException>(
        client->from("tax_configurations").select().eq("name", "missing").single().execute());
    EXPECT_EQ(none.code(), QStringLiteral("PGRST116"));
    EXPECT_EQ(none.status(), 406);
    EXPECT_THROW(awaitTask(client->from("tax_configurations").select().single().execute()), PostgrestException);

    // maybeSingle() differs only for the missing row, which gives null and no exception. More than
    // one row is still refused, with the same code as above.
    EXPECT_TRUE(awaitTask(client->from("tax_configurations").select().eq("name", "missing").maybeSingle().execute()).is_null());
    EXPECT_EQ(awaitTask(client->from("tax_configurations").select().eq("name", "a,b").maybeSingle().execute())["name"], "a,b");
    const auto many = failureOf<PostgrestException>(client->from("tax_configurations").select().maybeSingle().execute());
    EXPECT_EQ(many.code(), QStringLiteral("PGRST116"));
}

TEST_F(BackendClientAgainstBackend, CountReportsTheTotalBeyondTheRange)
{
    seedTaxes();
    const QueryResult result =
        awaitTask(client->from("tax_configurations").select("id").count().range(0, 1).executeWithCount());
    EXPECT_EQ(result.data.size(), 2u);
    // The count is optional, so its presence is asserted before it is read.
    ASSERT_TRUE(result.count);
    // Six rows were seeded and the range lets two through; the count must ignore the range.
    EXPECT_EQ(*result.count, 6);
}

TEST_F(BackendClientAgainstBackend, LargeAnswersArriveCompressedAndDecoded)
{
    Json rows = Json::array();
    for (int i = 0; i < 80; ++i)
        rows.push_back(taxRow("Tax " + std::to_string(i) + " चाय ☕", i % 30));
    awaitTask(client->from("tax_configurations").insert(rows).execute());
    // Built by hand and sent without the query builder, because the test needs to see the reply's
    // headers.
    HttpRequest request;
    request.path = QStringLiteral("/rest/v1/tax_configurations");
    request.query = QStringLiteral("select=name,rate&order=name");
    const HttpReply reply = awaitTask(client->send(request));
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.header("Content-Encoding"), "gzip"); // the client asked for it
    // Parsing without exceptions turns a body that is still compressed or cut short into a value
    // that is no array, so the assertion below can print its first bytes.
    const Json decoded = Json::parse(reply.body.toStdString(), nullptr, false);
    ASSERT_TRUE(decoded.is_array()) << reply.body.left(200).toStdString();
    ASSERT_EQ(decoded.size(), 80u);
    EXPECT_EQ(decoded[0]["name"], "Tax 0 चाय ☕");
    // Through the query builder as the screens read.
    EXPECT_EQ(awaitTask(client->from("tax_configurations").select("name").execute()).size(), 80u);
}

// A list the caller scans as text (the catalogue) comes uncompressed from a
// backend on this machine: gzipping it there and inflating it on the window's
// thread cost more than the bytes on loopback. The other reads stay compressed.
TEST_F(BackendClientAgainstBackend, TextReadsFromThisMachineComeUncompressed)
{
    seedFortyThousandTaxes("'Tax ' || i", "i % 30");
    // Returns the body bytes the backend counted as sent and the size the read reported. The read
    // has to run between the two totals, and a different request in that time would be counted
    // with it.
    const auto bytesSentFor = [this](auto read) {
        const qint64 before = backend.backend().answerTotals().bodyBytes;
        const qsizetype received = read();
        return std::pair(backend.backend().answerTotals().bodyBytes - before, received);
    };
    const auto [textSent, textReceived] = bytesSentFor([this] {
        return awaitTask(client->from("tax_configurations").select("name,rate").order("name").executeText()).size();
    });
    // Equal sizes mean that the text is exactly what went over the wire, with no compression in
    // between.
    EXPECT_EQ(textSent, textReceived);
    // The parsed rows no longer tell how long the answer was, so their dump stands in for the
    // uncompressed size.
    const auto [treeSent, treeReceived] = bytesSentFor([this] {
        const Json rows = awaitTask(client->from("tax_configurations").select("name,rate").order("name").execute());
        return qsizetype(rows.dump().size());
    });
    // Stated as a factor of five and not as an exact size, since the result depends on the
    // compressor.
    EXPECT_LT(treeSent * 5, treeReceived); // gzip
}

// An answer of many MB reaches the client in many pieces, inflated or as sent;
// the body the client hands over is every byte once, in order, either way.
TEST_F(BackendClientAgainstBackend, AnswersOfManyMegabytesArriveWhole)
{
    // The random part alone is 200 hex digits per row, 8,000,000 bytes for 40,000 rows, and the
    // ids add 36 characters each, which takes the body past the 8 MiB demanded below. As it
    // differs from row to row, a piece lost, repeated or out of place cannot go unnoticed.
    seedFortyThousandTaxes("'Tax ' || i || ' चाय ' || hex(randomblob(100))", "i % 30");
    HttpRequest request;
    request.path = QStringLiteral("/rest/v1/tax_configurations");
    // The order by id makes separate reads comparable byte for byte.
    request.query = QStringLiteral("select=id,name,rate&order=id");
    // The reference: the same read by a plain client that takes the body at the end.
    const HttpResult reference = backend.clientFor(member)->get(
        request.path + "?" + request.query, {qMakePair(QByteArray("Accept-Encoding"), QByteArray("identity"))});
    ASSERT_EQ(reference.status, 200);
    ASSERT_GT(reference.body.size(), 8 * 1024 * 1024);

    // The request names no encoding, so the client's own choice applies: the header still says
    // gzip while the body is already inflated.
    const HttpReply inflated = awaitTask(client->send(request));
    EXPECT_EQ(inflated.header("Content-Encoding"), "gzip");
    EXPECT_TRUE(inflated.body == reference.body) << inflated.body.size() << " bytes, not " << reference.body.size();

    // A header set by the caller takes the place of the client's own, which yields the
    // uncompressed path for the same request.
    request.headers.emplaceBack("Accept-Encoding", "identity");
    const HttpReply asSent = awaitTask(client->send(request));
    EXPECT_TRUE(asSent.header("Content-Encoding").isEmpty());
    EXPECT_TRUE(asSent.body == reference.body) << asSent.body.size() << " bytes, not " << reference.body.size();
    // Counts the rows once more through the query builder, so the parsing of a long list is
    // covered too.
    EXPECT_EQ(awaitTask(client->from("tax_configurations").select("id").execute()).size(), 40000u);
}

// A large answer that shrinks a great deal under gzip (rows alike but for a counter, as a
// catalogue of similar products is) still reaches the client: Qt refuses such inflated bodies
// by default above 10 MB, which left a large shop without its catalogue.
TEST_F(BackendClientAgainstBackend, LargeAnswersThatCompressWellAreInflated)
{
    // Each name ends in 320 zeros, the hex form of 160 zero bytes. That is 12,800,000 bytes over
    // all rows, above the 10 MiB checked below, and it compresses extremely well.
    seedFortyThousandTaxes("'Tax ' || i || ' ' || hex(zeroblob(160))", "5");
    HttpRequest request;
    request.path = QStringLiteral("/rest/v1/tax_configurations");
    request.query = QStringLiteral("select=id,name,rate&order=id");
    const QString pathAndQuery = request.path + "?" + request.query;
    // The plain client reads the same rows in both encodings: the first gives the expected body,
    // the second only its compressed size.
    const HttpResult plain = backend.clientFor(member)->get(
        pathAndQuery, {qMakePair(QByteArray("Accept-Encoding"), QByteArray("identity"))});
    const HttpResult packed = backend.clientFor(member)->get(
        pathAndQuery, {qMakePair(QByteArray("Accept-Encoding"), QByteArray("gzip"))});
    ASSERT_EQ(plain.status, 200);
    ASSERT_GT(plain.body.size(), 10 * 1024 * 1024);
    // Guards the test's own premise: if the rows stopped shrinking this much, the comparison below
    // would pass without testing anything.
    ASSERT_GT(plain.body.size(), 40 * packed.body.size()) << "the case needs an answer that shrinks over 40 times";

    const HttpReply inflated = awaitTask(client->send(request));
    EXPECT_EQ(inflated.header("Content-Encoding"), "gzip");
    EXPECT_TRUE(inflated.body == plain.body) << inflated.body.size() << " bytes, not " << plain.body.size();
}

TEST_F(BackendClientAgainstBackend, JsonPathColumns)
{
    // The inner braces make metadata a nested object, stored in a single column.
    Json settings = {{"store_id", member.storeId},
                     {"metadata", {{"table_id", "t-1"}, {"mode", "restaurant"}}}};
    awaitTask(client->from("store_settings").insert(settings).execute());
    // The ->> operator takes a member out of the JSON column as text, so it compares with a plain
    // string.
    const auto hit = awaitTask(client->from("store_settings").select("metadata").eq("metadata->>table_id", "t-1").execute());
    ASSERT_EQ(hit.size(), 1u);
    // Comparing the dumped text and not the values is what makes the order of the keys count.
    EXPECT_EQ(hit[0]["metadata"].dump(), R"({"table_id":"t-1","mode":"restaurant"})"); // key order kept
    // A different value must find nothing; a backend that ignored the path filter would return the
    // row here.
    EXPECT_TRUE(awaitTask(client->from("store_settings").select().eq("metadata->>table_id", "t-2").execute()).empty());
}

TEST_F(BackendClientAgainstBackend, WriteRoundTrips)
{
    // Each call makes a new builder, so no filter or option of one request carries over to the
    // next.
    auto table = [&] { return client->from("tax_configurations"); };
    // The row is sent without an id; asking for it back with select() is how the test learns the
    // one it was given.
    const Json inserted = awaitTask(table().insert(taxRow("GST", 18.0)).select().single().execute());
    ASSERT_TRUE(inserted.contains("id"));
    EXPECT_EQ(inserted["rate"].dump(), "18.0");
    const std::string id = inserted["id"];

    // merge on the unique key changes the row in place
    const Json merged = awaitTask(table().upsert(taxRow("GST", 12.0), "store_id,name").select().execute());
    ASSERT_EQ(merged.size(), 1u);
    // The same id shows that the existing row was changed and not replaced by a new one.
    EXPECT_EQ(merged[0]["id"], id);
    EXPECT_EQ(merged[0]["rate"].dump(), "12.0");
    // ignoring duplicates leaves it alone
    awaitTask(table().upsert(taxRow("GST", 99.0), "store_id,name", true).execute());
    // The rate is still the 12 from the merge and not the 99 just sent.
    EXPECT_EQ(awaitTask(table().select("rate").eq("id", id).single().execute())["rate"].dump(), "12.0");

    // Sent as the whole number 5 and returned as 5.0, since the column holds reals.
    const Json updated = awaitTask(table().update({{"rate", 5}}).eq("id", id).select("id,rate").execute());
    ASSERT_EQ(updated.size(), 1u);
    EXPECT_EQ(updated[0]["rate"].dump(), "5.0");
    // Without select() a write returns no rows, and the client reports that as null and not as an
    // empty list.
    EXPECT_TRUE(awaitTask(table().update({{"rate", 1}}).eq("id", id).execute()).is_null()); // return=minimal

    // A delete can return the rows it removed, which shows that the filter matched exactly one.
    const Json deleted = awaitTask(table().delete_().eq("id", id).select("id").execute());
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_TRUE(awaitTask(table().select().eq("id", id).execute()).empty());
}

// Each part of the client throws its own exception type, and callers tell refusals apart by code
// and status, so both are checked here.
TEST_F(BackendClientAgainstBackend, RefusalsAreTyped)
{
    awaitTask(client->from("tax_configurations").insert(taxRow("VAT", 5.0)).execute());
    const auto duplicate =
        failureOf<PostgrestException>(client->from("tax_configurations").insert(taxRow("VAT", 7.0)).execute());
    // 23505 is PostgreSQL's code for a unique violation; here it is the second "VAT" in the same
    // store.
    EXPECT_EQ(duplicate.code(), QStringLiteral("23505"));
    EXPECT_EQ(duplicate.status(), 409);
    EXPECT_EQ(duplicate.message(),
              QStringLiteral("duplicate key value violates unique constraint \"tax_configurations_store_id_name_key\""));

    EXPECT_EQ(failureOf<PostgrestException>(client->from("no_such_table").select().execute()).status(), 404);
    EXPECT_EQ(failureOf<PostgrestException>(client->rpc("no_such_procedure")).code(), QStringLiteral("PGRST202"));

    // Errors of functions carry the parsed body in details(), besides the HTTP status and its
    // reason phrase.
    const auto function = failureOf<FunctionException>(client->functions().invoke("no_such_function", Json::object()));
    EXPECT_EQ(function.status(), 404);
    EXPECT_EQ(function.details()["code"], "NOT_FOUND");
    // Put in lower case first, so the test does not depend on how the reason phrase is
    // capitalised.
    EXPECT_EQ(function.reasonPhrase().toLower(), QStringLiteral("not found"));
}

TEST_F(BackendClientAgainstBackend, ExpiredOrForgedTokenIsRefusedWith401)
{
    // A copy, changed and handed back through adoptSession, which lets a test give the client any
    // mix of tokens and expiry times.
    BackendSession expired = *client->auth().currentSession();
    expired.accessToken = QString::fromStdString(backend.expiredTokenFor(member));
    expired.expiresAt = 0; // the client cannot see it coming
    client->auth().adoptSession(expired);
    const auto e = failureOf<PostgrestException>(client->from("tax_configurations").select().execute());
    EXPECT_EQ(e.status(), 401);
    EXPECT_EQ(e.message(), QStringLiteral("JWT expired"));

    // This text is no valid token at all, whereas the one before was genuine but out of date; both
    // give 401 with different messages.
    expired.accessToken = QStringLiteral("not.a.token");
    client->auth().adoptSession(expired);
    const auto forged = failureOf<PostgrestException>(client->from("tax_configurations").select().execute());
    EXPECT_EQ(forged.status(), 401);
    EXPECT_TRUE(forged.message().toLower().contains(QStringLiteral("unauthorized")));
}

// The counterpart of the refused expired token: there the expiry was 0 and the client sent the
// token as it was; here the expiry lies one second in the past, so the client renews first.
TEST_F(BackendClientAgainstBackend, SessionRenewsItselfBeforeExpiry)
{
    BackendSession expiring = *client->auth().currentSession();
    // The access token has really expired, so the read below can succeed only with a renewed one.
    expiring.accessToken = QString::fromStdString(backend.expiredTokenFor(member));
    expiring.expiresAt = QDateTime::currentSecsSinceEpoch() - 1;
    client->auth().adoptSession(expiring);
    int refreshes = 0;
    QObject::connect(&client->auth(), &AuthClient::tokensRefreshed, [&] { ++refreshes; });
    EXPECT_NO_THROW(awaitTask(client->from("tax_configurations").select().execute()));
    EXPECT_EQ(refreshes, 1);
    // Renewing also replaces the refresh token; the old one is used up.
    EXPECT_NE(client->auth().currentSession()->refreshToken, expiring.refreshToken);
}

TEST_F(BackendClientAgainstBackend, ConcurrentRefreshesShareOneExchange)
{
    int refreshes = 0;
    QObject::connect(&client->auth(), &AuthClient::tokensRefreshed, [&] { ++refreshes; });
    // Captures nothing and takes the client as a parameter: a coroutine keeps its parameters in
    // its own frame, but captures live in the lambda object.
    auto both = [](AuthClient &auth) -> QCoro::Task<std::pair<QString, QString>> {
        // Both calls are made before either is awaited, so the second finds the first exchange
        // still under way and must join it.
        auto first = auth.refreshSession();
        auto second = auth.refreshSession();
        const auto a = co_await first;
        const auto b = co_await second;
        co_return std::pair{a.session->accessToken, b.session->accessToken};
    };
    const auto [a, b] = awaitTask(both(client->auth()));
    EXPECT_EQ(refreshes, 1);
    // Two separate exchanges would have produced two sessions; equal tokens show that both callers
    // got the same one.
    EXPECT_EQ(a, b);
    // the rotated token still works: it was spent once, not twice
    EXPECT_NO_THROW(awaitTask(client->auth().refreshSession()));
}

TEST_F(BackendClientAgainstBackend, SpentRefreshTokenIsAnAuthRefusal)
{
    const std::string spent = member.refreshToken; // SetUp spent it
    // A separate client that starts without a session, so the check at the end can tell that the
    // failed sign-in left none behind.
    BackendClient other(backend.url().toString(), backend.anonKey());
    const auto e = failureOf<AuthException>(other.auth().setSession(QString::fromStdString(spent)));
    EXPECT_GE(e.status(), 400);
    EXPECT_FALSE(other.auth().currentSession());
}

TEST_F(BackendClientAgainstBackend, SignOutEndsTheSessionHereAndThere)
{
    // Copied before signing out, because the client's session is gone afterwards.
    const QString refresh = client->auth().currentSession()->refreshToken;
    awaitTask(client->auth().signOut());
    EXPECT_FALSE(client->auth().currentSession());
    BackendClient other(backend.url().toString(), backend.anonKey());
    // The backend must refuse the token as well; clearing only the client's copy would let this
    // sign-in succeed.
    EXPECT_THROW(awaitTask(other.auth().setSession(refresh)), AuthException);
}

TEST_F(BackendClientAgainstBackend, VerifyOtpOpensASession)
{
    BackendClient fresh(backend.url().toString(), backend.anonKey());
    const QString phone = QString::fromStdString(member.phone);
    // Tried before any code has been issued in this test, so there is nothing for it to match.
    EXPECT_THROW(awaitTask(fresh.auth().verifyOtp(phone, QStringLiteral("000000"))), AuthException);
    const QString code = QString::fromStdString(backend.issueOtp(member.phone));
    const AuthResponse answer = awaitTask(fresh.auth().verifyOtp(phone, code));
    ASSERT_TRUE(answer.session);
    EXPECT_FALSE(answer.session->refreshToken.isEmpty());
    // The session is returned to the caller and also becomes the client's current one; both must
    // be the same.
    EXPECT_EQ(fresh.auth().currentSession()->accessToken, answer.session->accessToken);
}

TEST_F(BackendClientAgainstBackend, KeptTaskOutlivesItsTemporaryArguments)
{
    // The texts below are temporaries gone before the answer arrives.
    auto upload = client->storage().upload(QStringLiteral("store-assets"), QString::fromStdString(member.storeId) + "/kept.png",
                                           QByteArray("x"), QStringLiteral("image/png"));
    // Both requests are started before either is awaited, so each task has to hold its own copies
    // of the texts it still needs.
    auto rows = client->from(QStringLiteral("tax_configurations")).select(QStringLiteral("id")).eq("name", "x").execute();
    EXPECT_EQ(awaitTask(std::move(upload)), QStringLiteral("store-assets/") + QString::fromStdString(member.storeId) + "/kept.png");
    // No row has this name, so an empty list is the right answer; the point is that the request
    // completes.
    EXPECT_TRUE(awaitTask(std::move(rows)).empty());
}

TEST_F(BackendClientAgainstBackend, FailedRefreshReachesEveryWaiter)
{
    // Keeps the valid access token and swaps in the refresh token that is used up, so only the
    // renewal can fail.
    BackendSession spent = *client->auth().currentSession();
    spent.refreshToken = QString::fromStdString(member.refreshToken); // already spent by SetUp
    client->auth().adoptSession(spent);
    auto both = [](AuthClient &auth) -> QCoro::Task<int> {
        auto first = auth.refreshSession();
        auto second = auth.refreshSession();
        int failures = 0;
        // Each await has its own try block; with a shared one the first exception would skip the
        // second wait and the count would stop at 1.
        try { co_await first; } catch (const AuthException &) { ++failures; }
        try { co_await second; } catch (const AuthException &) { ++failures; }
        co_return failures;
    };
    EXPECT_EQ(awaitTask(both(client->auth())), 2);
    // The failure must also clear the refreshing state, or the client would go on reporting an
    // exchange that has ended.
    EXPECT_FALSE(client->auth().isRefreshing());
}

TEST_F(BackendClientAgainstBackend, StorageUpload)
{
    // The file name has a space, so the path must be encoded on its way out and come back
    // unchanged in the key, which is the bucket followed by the path.
    const QString key = awaitTask(client->storage().upload("store-assets", QString::fromStdString(member.storeId) + "/logo one.png",
                                                           QByteArray("\x89PNG", 4), "image/png"));
    EXPECT_EQ(key, QStringLiteral("store-assets/") + QString::fromStdString(member.storeId) + "/logo one.png");
    // A path already in use is refused by default, even with other content.
    const auto duplicate = failureOf<StorageException>(client->storage().upload(
        "store-assets", QString::fromStdString(member.storeId) + "/logo one.png", QByteArray("x"), "image/png"));
    EXPECT_GE(duplicate.status(), 400);
    // The last argument allows overwriting, which makes the same upload succeed.
    EXPECT_NO_THROW(awaitTask(client->storage().upload("store-assets", QString::fromStdString(member.storeId) + "/logo one.png",
                                                       QByteArray("y"), "image/png", true)));

    // Has the anonymous key but no session, so the backend sees no member of the store.
    BackendClient anonymous(backend.url().toString(), backend.anonKey());
    const auto refused = failureOf<StorageException>(
        anonymous.storage().upload("store-assets", QString::fromStdString(member.storeId) + "/x.png", QByteArray("x")));
    // Either status counts as a refusal: 401 for a missing identity, 403 for a missing right.
    EXPECT_TRUE(refused.status() == 401 || refused.status() == 403) << refused.status();
}

} // namespace
