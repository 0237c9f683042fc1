// The protocol as clients write it: query strings in form encoding ("+" is a
// space), every filter operator and modifier, and procedures called with GET
// arguments, select and filters, each as one row of a table.
#include "../test_tables.h"

#include "backend/http/api_error.h"
#include "backend/rights/rule.h"
#include "backend/rpc/test_hooks.h"
#include "backend/schema/value_codec.h"

#include <gtest/gtest.h>

using namespace orvek::test;
using namespace orvek::backend;
using json = nlohmann::ordered_json;

namespace {

// Runs tables of requests against one server shared by the whole suite and compares the exact
// rows, their order, or the error code. Two shops are seeded once; each test gets a new client for
// the first, and the second exists to show up if rows leak across shops. Filters are tried on the
// seeded items, while procedure calls go mostly to a small test procedure registered before the
// tests start. Because the server and its data outlive a single test, a test that changes the
// items or takes an order number would upset the expectations of others.
const std::string kOdd = "\xEF\xBF\xBF\xEF\xBF\xBE"; // U+FFFF U+FFFE

// Rows for the GET and filter cases; each argument must arrive typed.
const bool registered = [] {
    // Registration happens while the file's constants are initialized, so the procedure is there
    // before a test starts the server. The constant itself only gives the lambda a reason to run.
    rpc::addForTests(
        "test_catalogue",
        [](rpc::CallContext &c) {
            // An argument that is missing and one sent as null both end up null here, which means
            // no restriction.
            const json &minPrice = c.body.value("p_min_price", json());
            const json &active = c.body.value("p_active", json());
            // A value that arrives as text, such as "12.5" for the price, fails the request with
            // 500 instead of quietly selecting odd rows. p_tags is checked for its type only and
            // does not narrow the result.
            if ((!minPrice.is_null() && !minPrice.is_number()) || (!active.is_null() && !active.is_boolean())
                || (c.body.contains("p_tags") && !c.body["p_tags"].is_array()))
                throw ApiError(500, "test", "untyped argument: " + c.body.dump());
            // These rows are fixed and separate from the seeded items, so changes to one do not
            // alter the results of the other.
            const json all = json::parse(R"([
                {"name": "Tea A", "price": 10.0, "qty": 1, "active": true, "tags": ["hot", "leaf"]},
                {"name": "Tea B", "price": 12.5, "qty": 2, "active": false, "tags": ["cold"]},
                {"name": "Coffee", "price": 20.0, "qty": 3, "active": true, "tags": ["hot", "bean"]}])");
            json rows = json::array();
            // Both conditions must hold and the price bound is inclusive: a minimum of 12.5 keeps
            // Tea B and Coffee.
            for (const auto &row : all)
                if ((minPrice.is_null() || row["price"].get<double>() >= minPrice.get<double>())
                    && (active.is_null() || row["active"] == active))
                    rows.push_back(row);
            // Rows go back with all their fields; select, order, limit and filters from the query
            // string are expected to be applied to this result.
            return rpc::CallResult::ok(rows);
        },
        rights::members(), false,
        rpc::Parameters{{"p_min_price", schema::ColumnType::Numeric},
                        {"p_active", schema::ColumnType::Boolean},
                        {"p_tags", schema::ColumnType::Json}});
    return true;
}();

// Keeps the order of the answer, so comparing with a list checks the sorting as well.
std::vector<std::string> protocolRowNames(const json &rows)
{
    std::vector<std::string> out;
    // An error body becomes the single entry of the list, so a failed comparison prints what the
    // server actually said.
    if (!rows.is_array())
        return {"<not an array: " + rows.dump() + ">"};
    for (const auto &row : rows)
        out.push_back(row["name"].get<std::string>());
    return out;
}

class Protocol : public ::testing::Test
{
protected:
    // Runs once for the suite. The expected lists depend on exactly these rows, so a new item
    // means going through the filter tables again.
    static void SetUpTestSuite()
    {
        backend = new TestBackend();
        shop = backend->createStoreWithMember("Shop A");
        const auto other = backend->createStoreWithMember("Shop B");
        // The code holds a real plus and the next item's code a real space, so a query that
        // decodes "+" wrongly finds the wrong row or none.
        seedItem(*backend, shop.storeId,
                 {"Tea A", "T+1", 1, 10.0, true,
                  json::parse(R"({"tags":["hot","leaf"],"origin":{"country":"IN"},"sizes":[1,2]})"), nullptr});
        seedItem(*backend, shop.storeId,
                 {"Tea B", "T 2", 2, 12.5, true,
                  json::parse(R"({"tags":["cold"],"origin":{"country":"LK"},"sizes":[2,3]})"), nullptr});
        seedItem(*backend, shop.storeId,
                 {"Coffee beans roasted", "C1", 3, 20.0, true, json::parse(R"({"tags":["hot","bean"],"sizes":[3]})"),
                  nullptr});
        seedItem(*backend, shop.storeId,
                 {"Fresh green tea leaves", "G1", 4, 7.0, true,
                  json::parse(R"({"tags":["leaf"],"origin":{"country":"IN","state":"AS"}})"), nullptr});
        // Price and data are null here. The row therefore passes isdistinct.10 but stays out of
        // the results of the json filters.
        seedItem(*backend, shop.storeId, {kOdd, "X1", 5, nullptr, true, nullptr, nullptr});
        // Same name and code as the first shop's Tea A: if rows of another shop leaked in, the
        // name would appear twice.
        seedItem(*backend, other.storeId,
                 {"Tea A", "T+1", 1, 10.0, true, json::parse(R"({"tags":["hot"],"sizes":[1]})"), nullptr});
    }
    // The pointer is cleared after the delete, so a late use fails at once instead of reaching
    // freed memory.
    static void TearDownTestSuite()
    {
        delete backend;
        backend = nullptr;
    }
    // A new client per test, so a token or other client state set in one does not carry over to
    // the next.
    void SetUp() override { http = backend->clientFor(shop); }

    static TestBackend *backend;
    static TestBackend::Member shop;
    std::unique_ptr<TestHttp> http;
};

TestBackend *Protocol::backend = nullptr;
TestBackend::Member Protocol::shop;

TEST_F(Protocol, QueryStringsSelectTheRowsTheProtocolMeans)
{
    const std::string coffee = "Coffee beans roasted", fresh = "Fresh green tea leaves";
    // The names must be listed in the order of name.asc, which the request adds: capitals sort by
    // letter, and the odd name comes last because its bytes are above ASCII.
    struct Case
    {
        std::string query;
        std::vector<std::string> expected;
    };
    // Some rows differ only in one detail. Quantities run from 1 to 5, so gt(any).{3,4} keeps 4
    // and 5, while gt(all) keeps only 5. A json filter accepts an array written as [..] or as
    // {..}. Bytes that are not valid UTF-8, such as %FF%FE, give an empty list and not an error,
    // and must not match the odd name. The <-> operator wants neighbours in order: "beans <->
    // roasted" matches, the reverse does not.
    const std::vector<Case> cases = {
        // form encoding: "+" and %20 are spaces, %2B a plus, bytes as sent
        {"name=eq.Tea+A", {"Tea A"}},
        {"name=eq.Tea%20A", {"Tea A"}},
        {"code=eq.T%2B1", {"Tea A"}},
        {"code=eq.T+2", {"Tea B"}},
        {"name=eq.%EF%BF%BF%EF%BF%BE", {kOdd}},
        {"name=eq.%FF%FE", {}},
        {"data=eq.%FF", {}},
        {"data->tags=cs.{%FF}", {}},
        {"name=in.(Tea+A,%22Tea+B%22)", {"Tea A", "Tea B"}},
        {"or=(name.eq.Tea+A,code.eq.C1)", {coffee, "Tea A"}},
        // (any) and (all)
        {"name=eq(any).{Tea+A,%22Tea+B%22,Nope}", {"Tea A", "Tea B"}},
        {"name=like(any).{Coffee*,Fresh*}", {coffee, fresh}},
        {"name=like(all).{*Tea*,*A}", {"Tea A"}},
        {"name=ilike(any).{*BEANS*,*b}", {coffee, "Tea B"}},
        {"qty=gt(any).{3,4}", {fresh, kOdd}},
        {"qty=gt(all).{3,4}", {kOdd}},
        {"name=eq(any).{}", {}},
        {"name=not.eq(any).{Tea+A,Tea+B}", {coffee, fresh, kOdd}},
        {"price=isdistinct.10", {coffee, fresh, "Tea B", kOdd}},
        {"price=not.isdistinct.10", {"Tea A"}},
        // regular expressions
        {"name=match.^Tea", {"Tea A", "Tea B"}},
        {"name=match.^tea", {}},
        {"name=imatch.^tea", {"Tea A", "Tea B"}},
        {"name=match.(a|e)s%24", {fresh}},
        {"name=imatch(any).{^coffee,b%24}", {coffee, "Tea B"}},
        // containment and overlap on json
        {"data=cs.{%22tags%22:[%22hot%22]}", {coffee, "Tea A"}},
        {"data->tags=cs.[%22leaf%22]", {fresh, "Tea A"}},
        {"data->tags=cs.{leaf}", {fresh, "Tea A"}},
        {"data->tags=cs.%22cold%22", {"Tea B"}},
        {"data->origin=cd.{%22country%22:%22IN%22,%22state%22:%22AS%22,%22x%22:1}", {fresh, "Tea A"}},
        {"data->sizes=ov.{3,4}", {coffee, "Tea B"}},
        {"data->sizes=ov.[1]", {"Tea A"}},
        {"data->tags=not.cs.[%22hot%22]", {fresh, "Tea B"}},
        {"data=cs.{}", {coffee, fresh, "Tea A", "Tea B"}},
        {"or=(data->sizes.ov.{1,3},name.eq.Tea+B)", {coffee, "Tea A", "Tea B"}},
        // text search (token matching)
        {"name=fts.tea", {fresh, "Tea A", "Tea B"}},
        {"name=fts(english).tea+%26+leaves", {fresh}},
        {"name=fts.cof:*", {coffee}},
        {"name=fts.tea+%26+!leaves", {"Tea A", "Tea B"}},
        {"name=fts.(coffee+|+leaves)+%26+!fresh", {coffee}},
        {"name=fts.roasted+<->+beans", {}},
        {"name=fts.beans+<->+roasted", {coffee}},
        {"name=plfts.green+tea", {fresh}},
        {"name=phfts.green+tea", {fresh}},
        {"name=phfts.tea+green", {}},
        {"name=wfts.%22green+tea%22+-coffee", {fresh}},
        {"name=wfts.coffee+or+leaves", {coffee, fresh}},
        {"name=wfts.tea+-fresh", {"Tea A", "Tea B"}},
        {"name=not.fts.tea", {coffee, kOdd}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.query);
        const auto r = http->get(QString::fromStdString("/rest/v1/test_items?select=name&order=name.asc&" + c.query));
        // Stops here on an error, since the body would then hold no rows to compare.
        ASSERT_EQ(r.status, 200) << r.body.toStdString();
        EXPECT_EQ(protocolRowNames(r.json()), c.expected);
    }
}

TEST_F(Protocol, MalformedOperandsAreRefusedWithTheirCodes)
{
    // Neighbouring forms that are accepted elsewhere show where the line runs. Containment works
    // on data->tags but not on name or data->>origin, because ->> yields text. eq takes (any) but
    // neq does not. The run of 1001 letters is a valid expression, so its length alone is refused,
    // and 5000 open brackets must end in a syntax error and not in deep recursion.
    const std::vector<std::pair<std::string, const char *>> cases = {
        {"name=cs.{a}", "42883"},
        {"data->>origin=cs.{}", "42883"},
        {"data=cs.{oops", "22P02"},
        {"name=eq(any).abc", "22P02"},
        {"name=match.(", "2201B"},
        {"name=match." + std::string(1001, 'a'), "2201B"},
        {"name=fts.(tea", "42601"},
        {"name=fts.tea+%26", "42601"},
        {"name=fts." + std::string(5000, '('), "42601"},
        {"name=eq(some).x", "PGRST100"},
        {"name=neq(any).{a}", "PGRST100"},
        {"name=fts(bad-lang).x", "PGRST100"},
        {"name=sounds.like", "PGRST100"},
    };
    for (const auto &[query, code] : cases) {
        // Cut to 80 characters, because one of the queries is thousands long.
        SCOPED_TRACE(query.substr(0, 80));
        const auto r = http->get(QString::fromStdString("/rest/v1/test_items?select=name&" + query));
        EXPECT_EQ(r.status, 400) << r.body.left(300).toStdString();
        // The empty default lets an answer without a code fail the comparison instead of throwing.
        EXPECT_EQ(r.json().value("code", ""), code) << r.body.left(300).toStdString();
    }
    // A long query is a flat list, not a deep tree.
    std::string many = "name=fts.";
    // Adds 5000 alternatives, x0 to x4999, that occur in none of the names. Only the closing "tea"
    // matches, in Tea A, Tea B and the green tea, hence three rows.
    for (int i = 0; i < 5000; ++i)
        many += "x" + std::to_string(i) + "+|+";
    const auto r = http->get(QString::fromStdString("/rest/v1/test_items?select=name&" + many + "tea"));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(protocolRowNames(r.json()).size(), 3u);
}

TEST_F(Protocol, ProceduresTakeGetArgumentsSelectAndFilters)
{
    // Three methods are enabled but the case asks for two, so "card" must be dropped by the filter
    // on the result.
    backend->sql("INSERT INTO store_payment_methods (store_id, method_id, display_order) "
                 "SELECT ?, id, rowid FROM payment_methods_master WHERE code IN ('cash', 'card', 'upi')",
                 {shop.storeId});
    // One point per 100 spent: an amount of 250 earns 2, the rest being dropped.
    backend->sql("INSERT INTO loyalty_earn_rules (id, store_id, amount_per_point, min_amount, is_active) "
                 "VALUES (?, ?, 100, 0, 1)",
                 {schema::newUuid(), shop.storeId});
    const std::string store = shop.storeId;
    // The expected text is compared with the answer written out again as compact JSON. The json
    // type keeps keys in order, so the order of the selected columns counts too.
    struct Case
    {
        const char *method;
        std::string path;
        std::string body;
        std::string expected;
    };
    // A query name that matches a declared parameter is an argument; others, such as
    // name=eq.Coffee, filter the result. Arguments are converted on both routes: "11" sent as a
    // string in a POST body becomes a number, keeping Tea B and Coffee, and qty=lt.3 then leaves
    // Tea B. With order, limit 1 and offset 1, the sorted Coffee, Tea A, Tea B gives Tea A. A
    // procedure that answers one object gives null when a filter excludes it.
    const std::vector<Case> cases = {
        {"GET", "test_catalogue?p_min_price=12.5&select=name", "", R"([{"name":"Tea B"},{"name":"Coffee"}])"},
        {"GET", "test_catalogue?p_active=true&select=name,price&order=price.desc", "",
         R"([{"name":"Coffee","price":20.0},{"name":"Tea A","price":10.0}])"},
        {"GET", "test_catalogue?name=eq.Tea+A", "",
         R"([{"name":"Tea A","price":10.0,"qty":1,"active":true,"tags":["hot","leaf"]}])"},
        {"GET", "test_catalogue?p_tags=[%22x%22]&select=name&name=eq.Coffee", "", R"([{"name":"Coffee"}])"},
        {"POST", "test_catalogue?select=name&qty=lt.3", R"({"p_min_price":"11"})", R"([{"name":"Tea B"}])"},
        {"POST", "test_catalogue?tags=cs.{hot}&select=n:name&order=name", "{}", R"([{"n":"Coffee"},{"n":"Tea A"}])"},
        {"POST", "test_catalogue?select=name&order=name&limit=1&offset=1", "", R"([{"name":"Tea A"}])"},
        {"POST", "test_catalogue?active=is.false&or=(price.gt.15,name.fts.b)&select=name", "", R"([{"name":"Tea B"}])"},
        {"POST", "get_store_sale_payment_methods?select=code,label&code=in.(cash,upi)",
         R"({"p_store_id":")" + store + R"("})", R"([{"code":"cash","label":"Cash"},{"code":"upi","label":"UPI"}])"},
        {"GET", "fn_loyalty_calc_points?p_store_id=" + store + "&p_amount=250", "", "2"},
        {"GET", "rpc_cash_sequence_summary?select=sequence_no", "", R"({"sequence_no":1})"},
        {"GET", "rpc_cash_sequence_summary?select=sequence_no&sequence_no=gt.1", "", "null"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.path);
        const auto r = http->request(c.method, QString::fromStdString("/rest/v1/rpc/" + c.path),
                                     QByteArray::fromStdString(c.body));
        ASSERT_EQ(r.status, 200) << r.body.toStdString();
        EXPECT_EQ(r.json().dump(), c.expected);
    }
}

// Covers arguments, body and query string separately, since each can be wrong while the others are
// fine.
TEST_F(Protocol, ProcedureCallsThatDoNotFitAreRefusedBeforeAnythingIsDone)
{
    struct Case
    {
        const char *method;
        std::string path;
        std::string body;
        int status;
        const char *code;
    };
    // An unknown argument name answers 404, as if no such procedure existed, while a known one
    // with a bad value answers 400. A scalar result has no columns, so a select on the points
    // procedure is refused. The two order number rows have valid arguments and fail only in their
    // query string, which has to be checked before the procedure runs.
    const std::vector<Case> cases = {
        {"POST", "test_catalogue", R"({"p_nope":1})", 404, "PGRST202"},
        {"GET", "test_catalogue?p_min_price=abc", "", 400, "22P02"},
        {"GET", "test_catalogue?p_tags=[1", "", 400, "22P02"},
        {"POST", "test_catalogue", R"({"p_active":"perhaps"})", 400, "22P02"},
        {"POST", "test_catalogue?select=nope", "", 400, "42703"},
        {"POST", "test_catalogue?select=name,test_parts(*)", "", 400, "PGRST100"},
        {"POST", "test_catalogue?nope=eq.1", "", 400, "42703"},
        {"POST", "test_catalogue", "[1]", 400, "PGRST102"},
        {"POST", "test_catalogue", R"({"p_min_price": 1)", 400, "PGRST102"},
        {"POST", "test_catalogue", "not json", 400, "PGRST102"},
        {"POST", "fn_loyalty_calc_points?select=points", "{}", 400, "PGRST100"},
        {"POST", "rpc_next_doc_number?select=number&number=bad.1", R"({"p_kind":"order"})", 400, "PGRST100"},
        {"POST", "rpc_next_doc_number?select=nope", R"({"p_kind":"order"})", 400, "42703"},
    };
    for (const auto &c : cases) {
        // The body is part of the trace because several cases share the same path.
        SCOPED_TRACE(std::string(c.method) + " " + c.path + " " + c.body);
        const auto r = http->request(c.method, QString::fromStdString("/rest/v1/rpc/" + c.path),
                                     QByteArray::fromStdString(c.body));
        EXPECT_EQ(r.status, c.status) << r.body.toStdString();
        EXPECT_EQ(r.json().value("code", ""), c.code) << r.body.toStdString();
    }
    // Neither refused call above took an order number.
    const auto r = http->post("/rest/v1/rpc/rpc_next_doc_number", {{"p_kind", "order"}});
    ASSERT_EQ(r.status, 200) << r.body.toStdString();
    // The first number of a new shop. Had one of the refused calls run the procedure, this would
    // be 2 or more; the same would happen if another test of the suite took an order number first.
    EXPECT_EQ(r.json()[0]["number"], 1);
}

} // namespace
