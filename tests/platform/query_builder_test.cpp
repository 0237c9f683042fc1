/*
 * Checks how QueryBuilder turns chained calls into an HttpRequest: method, headers, query text and
 * JSON body. Nothing is sent, since request() only hands back the finished description, so the
 * client's address needs no listener. Two tables drive most of it: one feeds filters, ordering and
 * paging to a select, the other feeds inserts, upserts, updates and deletes. The query is compared
 * after decoding, and a separate test pins the raw percent-encoding. The last test covers how an
 * error reply becomes a PostgrestException.
 */
#include "platform/backend_client/backend_client.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace orvek;

namespace {

// The decoded query as the backend sees it: "key=value" pairs in order.
QStringList decodedQuery(const HttpRequest &request)
{
    QStringList pairs;
    // An empty query gives an empty list, which is what write cases without parameters expect.
    for (const QString &pair : request.query.split(u'&', Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf(u'=');
        // Decoding comes after splitting; the other way round, an encoded "&" or "=" inside a
        // value would look like a separator. The encoded text is plain ASCII, so toLatin1 loses
        // nothing, and the decoder restores UTF-8 text such as "Té".
        pairs.append(QUrl::fromPercentEncoding(pair.left(eq).toLatin1()) + u'=' +
                     QUrl::fromPercentEncoding(pair.mid(eq + 1).toLatin1()));
    }
    return pairs;
}

// The first match wins, and an absent header gives the same empty result as an empty one.
QByteArray header(const HttpRequest &request, const QByteArray &name)
{
    for (const auto &[key, value] : request.headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

struct FilterCase
{
    // Becomes part of the test's name, so it must be unique in the table and use only letters,
    // digits and underscores.
    const char *name;
    std::function<void(QueryBuilder &)> build;
    QStringList expected; // decoded query after "select=*"
};

class QueryBuilderFilters : public ::testing::TestWithParam<FilterCase>
{
};

TEST_P(QueryBuilderFilters, DecodesToPostgrestGrammar)
{
    BackendClient client(QStringLiteral("http://127.0.0.1:1"), QStringLiteral("key"));
    // select() with no columns puts "select=*" first in every query, which is why the expected
    // list starts with it.
    QueryBuilder query = client.from(QStringLiteral("products")).select();
    GetParam().build(query);
    QStringList expected{QStringLiteral("select=*")};
    expected += GetParam().expected;
    EXPECT_EQ(decodedQuery(query.request()), expected);
}

const QString col = QStringLiteral("name");

// Number kinds are kept: 100.0 stays "100.0" and 3 stays "3". Inside in() and or_() lists, a value
// is quoted when it is empty or holds a comma, dot, bracket, blank, quote or backslash, and inner
// quotes and backslashes gain a backslash. range() includes both ends, so 20 to 39 gives offset 20
// and limit 39 - 20 + 1 = 20. Repeated order() calls join into one parameter, while repeated
// filters, even on one column, stay separate and in call order.
INSTANTIATE_TEST_SUITE_P(
    Each, QueryBuilderFilters,
    ::testing::Values(
        FilterCase{"eq", [](QueryBuilder &q) { q.eq(col, "Tea"); }, {"name=eq.Tea"}},
        FilterCase{"neq", [](QueryBuilder &q) { q.neq(col, "Tea"); }, {"name=neq.Tea"}},
        FilterCase{"gt_int", [](QueryBuilder &q) { q.gt("qty", 3); }, {"qty=gt.3"}},
        FilterCase{"gte_real", [](QueryBuilder &q) { q.gte("price", 2.5); }, {"price=gte.2.5"}},
        FilterCase{"lt_real_whole", [](QueryBuilder &q) { q.lt("price", 100.0); }, {"price=lt.100.0"}},
        FilterCase{"lte", [](QueryBuilder &q) { q.lte("created_at", "2024-01-31T23:59:59Z"); },
                   {"created_at=lte.2024-01-31T23:59:59Z"}},
        FilterCase{"like", [](QueryBuilder &q) { q.like(col, "%te%"); }, {"name=like.%te%"}},
        FilterCase{"ilike", [](QueryBuilder &q) { q.ilike(col, "%Té%"); }, {"name=ilike.%Té%"}},
        FilterCase{"is_null", [](QueryBuilder &q) { q.is("deleted_at", nullptr); }, {"deleted_at=is.null"}},
        FilterCase{"is_true", [](QueryBuilder &q) { q.is("active", true); }, {"active=is.true"}},
        FilterCase{"eq_bool", [](QueryBuilder &q) { q.eq("active", false); }, {"active=eq.false"}},
        // top-level values are taken literally by the backend: no quotes added
        FilterCase{"eq_awkward", [](QueryBuilder &q) { q.eq(col, "a,b (x) \"q\" & = ?"); },
                   {"name=eq.a,b (x) \"q\" & = ?"}},
        FilterCase{"eq_unicode", [](QueryBuilder &q) { q.eq(col, "चाय ☕ شاي"); }, {"name=eq.चाय ☕ شاي"}},
        FilterCase{"in_plain", [](QueryBuilder &q) { q.in("id", {1, 2, 3}); }, {"id=in.(1,2,3)"}},
        FilterCase{"in_quoted", [](QueryBuilder &q) { q.in(col, {"a,b", "(x)", "say \"hi\"", "1.5", "plain"}); },
                   {R"q(name=in.("a,b","(x)","say \"hi\"","1.5",plain))q"}},
        FilterCase{"in_backslash_and_empty", [](QueryBuilder &q) { q.in(col, {"a\\b", ""}); },
                   {R"q(name=in.("a\\b",""))q"}},
        FilterCase{"or_quoted",
                   [](QueryBuilder &q) { q.or_({Filter::ilike("name", "%a,b%"), Filter::eq("code", "x.y")}); },
                   {R"q(or=(name.ilike."%a,b%",code.eq."x.y"))q"}},
        FilterCase{"or_nested_and_in",
                   [](QueryBuilder &q) {
                       // Within a group a condition reads column.operator.value, without "=", and
                       // all() becomes a nested and(...). Of the two ids only "b c" needs quotes,
                       // because of its blank.
                       q.or_({Filter::all({Filter::gte("qty", 1), Filter::is("note", nullptr)}),
                              Filter::in("id", {"a", "b c"})});
                   },
                   {R"q(or=(and(qty.gte.1,note.is.null),id.in.(a,"b c")))q"}},
        FilterCase{"or_negated", [](QueryBuilder &q) { q.or_({Filter::negate(Filter::eq("status", "free"))}); },
                   {"or=(status.not.eq.free)"}},
        FilterCase{"or_raw", [](QueryBuilder &q) { q.orFilter("name.eq.a,code.eq.b"); }, {"or=(name.eq.a,code.eq.b)"}},
        FilterCase{"not", [](QueryBuilder &q) { q.not_("status", "eq", "free"); }, {"status=not.eq.free"}},
        FilterCase{"not_in", [](QueryBuilder &q) { q.filter(Filter::negate(Filter::in("id", {1, 2}))); },
                   {"id=not.in.(1,2)"}},
        FilterCase{"json_path", [](QueryBuilder &q) { q.eq("data->>table_id", "t-1"); }, {"data->>table_id=eq.t-1"}},
        FilterCase{"order_default", [](QueryBuilder &q) { q.order("name"); }, {"order=name.asc"}},
        FilterCase{"order_many_nulls",
                   [](QueryBuilder &q) { q.order("sort", false, true).order("data->>no", true, false); },
                   {"order=sort.desc.nullsfirst,data->>no.asc.nullslast"}},
        FilterCase{"limit", [](QueryBuilder &q) { q.limit(20); }, {"limit=20"}},
        FilterCase{"range", [](QueryBuilder &q) { q.range(20, 39); }, {"offset=20", "limit=20"}},
        FilterCase{"filters_keep_order", [](QueryBuilder &q) { q.eq("a", 1).gte("b", 2).eq("a", 3); },
                   {"a=eq.1", "b=gte.2", "a=eq.3"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(QueryBuilder, AwkwardValuesTravelPercentEncoded)
{
    BackendClient client(QStringLiteral("http://127.0.0.1:1"), QStringLiteral("key"));
    // The value holds each character that could break a query: a bare "&" would start a new
    // parameter, "#" would end the query, and "+" is read as a blank by many decoders.
    const auto request = client.from(QStringLiteral("t")).select().eq("name", "a&b=c+d#e%f").request();
    // "&", "=", "+", "#", "%" must not split the query or turn into a blank.
    EXPECT_EQ(request.query, QStringLiteral("select=%2A&name=eq.a%26b%3Dc%2Bd%23e%25f"));
    // StrictMode rejects a malformed URL instead of repairing it, so a badly encoded query can't
    // slip through. Reading the item back then shows that the whole value survived as one
    // parameter.
    const QUrl url(QStringLiteral("http://h/rest/v1/t?") + request.query, QUrl::StrictMode);
    EXPECT_EQ(QUrlQuery(url).queryItemValue("name", QUrl::FullyDecoded), QStringLiteral("eq.a&b=c+d#e%f"));
}

TEST(QueryBuilder, SelectColumnsLoseBlanksOutsideQuotes)
{
    BackendClient client(QStringLiteral("http://127.0.0.1:1"), QStringLiteral("key"));
    // The blank in "odd name" is part of a quoted column name and must stay; the others go.
    const auto request = client.from("products").select(" id, name ,\"odd name\", product_prices(count) ").request();
    EXPECT_EQ(decodedQuery(request).front(), QStringLiteral("select=id,name,\"odd name\",product_prices(count)"));
}

// prefer holds the complete header value, so the order of its comma-separated parts matters as
// well.
struct WriteCase
{
    const char *name;
    std::function<void(QueryBuilder &)> build;
    QByteArray method;
    QByteArray prefer;
    QStringList query;
};

class QueryBuilderWrites : public ::testing::TestWithParam<WriteCase>
{
};

TEST_P(QueryBuilderWrites, SetsMethodPreferAndQuery)
{
    BackendClient client(QStringLiteral("http://127.0.0.1:1"), QStringLiteral("key"));
    // No select() here, unlike in the filter test: after a write it would ask for the changed rows
    // back, so each case decides for itself.
    QueryBuilder query = client.from(QStringLiteral("customers"));
    GetParam().build(query);
    const auto request = query.request();
    EXPECT_EQ(request.method, GetParam().method);
    EXPECT_EQ(header(request, "Prefer"), GetParam().prefer);
    EXPECT_EQ(decodedQuery(request), GetParam().query);
}

// An integer and a whole-valued real sit side by side so that the body test can tell them apart.
const Json row = {{"name", "Asha"}, {"points", 10}, {"balance", 2.0}};

// Without select() a write asks for "return=minimal"; with it, for "return=representation". An
// upsert puts its resolution in front: merge by default, ignore when the third argument is true.
// Conflict columns lose their blanks, and an empty list adds no on_conflict. In delete_select,
// "select=*" leads the query although select() is called last. count() adds "count=exact" to an
// ordinary GET.
INSTANTIATE_TEST_SUITE_P(
    Each, QueryBuilderWrites,
    ::testing::Values(
        WriteCase{"insert_minimal", [](QueryBuilder &q) { q.insert(row); }, "POST", "return=minimal", {}},
        WriteCase{"insert_select", [](QueryBuilder &q) { q.insert(row).select("id"); }, "POST",
                  "return=representation", {"select=id"}},
        WriteCase{"upsert_merge", [](QueryBuilder &q) { q.upsert(row, "store_id, phone").select(); }, "POST",
                  "resolution=merge-duplicates,return=representation", {"select=*", "on_conflict=store_id,phone"}},
        WriteCase{"upsert_ignore", [](QueryBuilder &q) { q.upsert(row, {}, true); }, "POST",
                  "resolution=ignore-duplicates,return=minimal", {}},
        WriteCase{"update", [](QueryBuilder &q) { q.update(row).eq("id", "c1"); }, "PATCH", "return=minimal",
                  {"id=eq.c1"}},
        WriteCase{"delete_select", [](QueryBuilder &q) { q.delete_().in("id", {"a", "b"}).select(); }, "DELETE",
                  "return=representation", {"select=*", "id=in.(a,b)"}},
        WriteCase{"count", [](QueryBuilder &q) { q.select("id").count(); }, "GET", "count=exact", {"select=id"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(QueryBuilder, BodyKeepsKeyOrderAndNumberKinds)
{
    BackendClient client(QStringLiteral("http://127.0.0.1:1"), QStringLiteral("key"));
    const auto request = client.from("customers").insert(row).request();
    // Keys keep the order in which they were written, not alphabetical order, and 2.0 is not
    // shortened to 2.
    EXPECT_EQ(request.body, QByteArray(R"q({"name":"Asha","points":10,"balance":2.0})q"));
    EXPECT_EQ(header(request, "Content-Type"), QByteArray("application/json"));
}

TEST(QueryBuilder, SingleAsksForOneObject)
{
    BackendClient client(QStringLiteral("http://127.0.0.1:1"), QStringLiteral("key"));
    // This media type makes PostgREST answer with a bare object instead of an array, and with an
    // error unless exactly one row matches.
    EXPECT_EQ(header(client.from("stores").select().single().request(), "Accept"),
              QByteArray("application/vnd.pgrst.object+json"));
    // maybeSingle decides on the rows itself, so none can be answered with null
    EXPECT_TRUE(header(client.from("stores").select().maybeSingle().request(), "Accept").isEmpty());
}

TEST(PostgrestException, ParsesBackendErrorAndKeepsStatus)
{
    // The JSON body supplies code and message, while the status comes from the HTTP reply. Null
    // details and hint must be accepted.
    const auto e = PostgrestException::fromReply(
        409, "Conflict",
        R"q({"code":"23505","message":"duplicate key value violates unique constraint \"customers_phone_key\"","details":null,"hint":null})q");
    EXPECT_EQ(e.code(), QStringLiteral("23505"));
    EXPECT_EQ(e.status(), 409);
    EXPECT_TRUE(e.message().startsWith(QStringLiteral("duplicate key value")));
    const auto plain = PostgrestException::fromReply(502, "Bad Gateway", "upstream down");
    // A body that is not JSON, such as a proxy's plain text, becomes the message itself in
    // preference to the reason phrase "Bad Gateway".
    EXPECT_EQ(plain.message(), QStringLiteral("upstream down"));
    EXPECT_EQ(plain.status(), 502);
}

} // namespace
