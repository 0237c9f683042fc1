// A store of 50,000 customers and 200,000 bills over HTTP on loopback: a
// customers search page of 20, a history page of 20 for a customer with 2,000
// bills and 2,000 points movements, and a bill created with loyalty posting.
#include "bench_main.h"
#include "support/test_backend.h"
#include "support/test_http.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace orvek::test;
using Json = nlohmann::ordered_json;

namespace {

// The bills from number 2,000 on are spread over the customers other than the regular one, so this
// count sets both the size of the search table and how many bills each of the others has.
constexpr int kCustomers = 50000;
constexpr int kBills = 200000;
// Both of the regular customer's histories are seeded to this length, and historyPage wraps its
// offset at it, so the seeding and the paging have to share the constant.
constexpr int kRegularBills = 2000;
const std::string kRegular = "00000000-0000-4000-8000-000000000001";

// Rows made by the database itself (a counting CTE): one statement a table.
struct BigShop
{
    BigShop()
    {
        // The recursion stops at the bound it is given and includes it, so callers pass the row
        // count minus one: 49999 gives i from 0 to 49999, which is 50,000 rows. This placeholder
        // stands first in each statement's text, so the bound has to be the first parameter.
        const std::string counting = "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ?) ";
        // Row 0 takes the fixed id of the regular customer and the others become c-1 to c-49999.
        // Adding 10000 to i keeps the last part of the phone number at five digits for every row
        // (10000 to 59999).
        backend.sql("INSERT INTO customers (id, store_id, name, phone, email, created_at) " + counting +
                        "SELECT CASE WHEN i = 0 THEN ? ELSE 'c-' || i END, ?, 'Customer ' || i, '+9190000' || (10000 + i), "
                        "'c' || i || '@example.com', '2026-01-01T00:00:00.000+00:00' FROM n",
                    {kCustomers - 1, kRegular, member.storeId});
        // Spreads the rows over February without making an invalid date, since 1 + i % 28 stays
        // within 1 to 28. Row 3661 gets day 22 at 01:01:01. Payments use the same expression, so
        // payment i carries the time of bill i.
        const std::string billTime =
            "printf('2026-02-%02dT%02d:%02d:%02d.000+00:00', 1 + i % 28, i / 3600 % 24, i / 60 % 60, i % 60)";
        // Bills 0 to 1999 go to the regular customer. The rest cycle through c-1 to c-49999: i %
        // 49999 is at most 49998, and the added 1 skips c-0, an id that no customer row has. Bill
        // 50000, for example, goes to c-2.
        backend.sql("INSERT INTO bills (id, store_id, invoice_number, grand_total, created_at, customer_id, "
                    "transaction_type, is_deleted, metadata) " + counting +
                        "SELECT 'b-' || i, ?, 'INV-' || i, 110, " + billTime +
                        ", CASE WHEN i < ? THEN ? ELSE 'c-' || (1 + i % (? - 1)) END, 'sale', 0, '{}' FROM n",
                    {kBills - 1, member.storeId, kRegularBills, kRegular, kCustomers});
        backend.sql("INSERT INTO payments (id, bill_id, method, amount, store_id, created_at) " + counting +
                        "SELECT 'p-' || i, 'b-' || i, 'Cash', 110, ?, " + billTime + " FROM n",
                    {kBills - 1, member.storeId});
        backend.sql("INSERT INTO loyalty_memberships (id, store_id, customer_id, member_code, points_balance, created_at) "
                    "VALUES ('m-1', ?, ?, 'M-1', 1000000, '2026-01-01T00:00:00.000+00:00')",
                    {member.storeId, kRegular});
        // At 10 per point a bill of 110 earns 11 points, which is the points_in of the movements
        // seeded below.
        backend.sql("INSERT INTO loyalty_earn_rules (id, store_id, amount_per_point, created_at) "
                    "VALUES ('r-1', ?, 10, '2026-01-01T00:00:00.000+00:00')",
                    {member.storeId});
        // Movement i belongs to bill b-i, and those are exactly the regular customer's bills. The
        // running balance goes 11, 22 and so on up to 22000. All rows share one created_at, so
        // time alone does not put them in order.
        backend.sql("INSERT INTO loyalty_transactions (id, store_id, membership_id, customer_id, bill_id, invoice_number, "
                    "txn_type, points_in, points_out, balance_after, created_at) " + counting +
                        "SELECT 't-' || i, ?, 'm-1', ?, 'b-' || i, 'INV-' || i, 'EARN_POINTS', 11, 0, 11 * (i + 1), "
                        "'2026-02-01T10:00:00.000+00:00' FROM n",
                    {kRegularBills - 1, member.storeId, kRegular});
    }

    TestBackend backend;
    // Its initialiser calls the backend, so it must stay declared after it. Both are ready before
    // the constructor body, which needs the store id.
    TestBackend::Member member = backend.createStoreWithMember("Big Shop");
};

// Released before the application object goes (see bench_main.h).
std::unique_ptr<BigShop> sharedBigShop;

// Seeds the store on the first call and hands out the same one afterwards. The library calls a
// benchmark function several times, and each makes its first call here ahead of its timed loop, so
// the seeding is neither repeated nor measured.
BigShop &bigShop()
{
    if (!sharedBigShop)
        sharedBigShop = std::make_unique<BigShop>();
    return *sharedBigShop;
}

void BM_CustomersSearchPage(benchmark::State &state)
{
    TestHttp http(bigShop().backend.url(), bigShop().backend.anonKey());
    http.setToken(QString::fromStdString(bigShop().member.accessToken));
    // Only names can match, as the seeded phones and emails contain no "er 12". The customers
    // whose number starts with 12 do: 1 + 10 + 100 + 1000 = 1,111 rows, from which the first 20 by
    // name are asked for.
    const QString path = QStringLiteral("/rest/v1/customers?select=*&or=(name.ilike.*er 12*,phone.ilike.*er 12*,"
                                        "email.ilike.*er 12*)&order=name.asc.nullslast&offset=0&limit=20");
    for (auto _ : state) {
        // A refusal may come back much faster than a real page, so it ends the run as an error
        // instead of being counted as a good time.
        if (http.get(path).status != 200) {
            state.SkipWithError("the search was refused");
            break;
        }
    }
}
BENCHMARK(BM_CustomersSearchPage)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Pages through one customer's history with the named procedure. Both histories take the same four
// parameters, so the two benchmarks differ only in that name.
void historyPage(benchmark::State &state, const char *procedure)
{
    TestHttp http(bigShop().backend.url(), bigShop().backend.anonKey());
    http.setToken(QString::fromStdString(bigShop().member.accessToken));
    int offset = 0;
    for (auto _ : state) {
        const Json body{{"p_store_id", bigShop().member.storeId}, {"p_customer_id", kRegular}, {"p_limit", 20},
                        {"p_offset", offset}};
        const HttpResult answer = http.post(QString("/rest/v1/rpc/") + procedure, body);
        if (answer.status != 200) {
            state.SkipWithError("the history was refused");
            break;
        }
        // Walks 0, 20 and so on to 1980, then returns to 0, so each request asks for rows that
        // exist. Every run starts again at 0, and a run of few iterations therefore measures only
        // the early pages.
        offset = (offset + 20) % kRegularBills;
    }
}

void BM_BillHistoryPage(benchmark::State &state) { historyPage(state, "rpc_customer_bill_history"); }
void BM_LoyaltyHistoryPage(benchmark::State &state) { historyPage(state, "rpc_customer_loyalty_history"); }
BENCHMARK(BM_BillHistoryPage)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_LoyaltyHistoryPage)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A sale of the regular customer paid partly in points: redeem and earn posted.
void BM_BillWithLoyaltyPosting(benchmark::State &state)
{
    TestHttp http(bigShop().backend.url(), bigShop().backend.anonKey());
    http.setToken(QString::fromStdString(bigShop().member.accessToken));
    // The amounts of the request have to agree with each other: 2 x 50 is the subtotal of 100, the
    // tax of 10 makes 110, and the payment lines below cover it with 90 in cash and 20 in points.
    const Json item{{"product_id", "0b5e6a4c-1111-4a7e-9a0a-000000000001"}, {"quantity", 2}, {"unit_price", 50.0},
                    {"tax", "10.00"}, {"discount", 0.0}, {"product_name", "Tea"}, {"cost", 50.0},
                    {"send_to_kitchen", false}, {"metadata", {{"unit", "qty"}, {"table_name", "-"}}}};
    const Json lines = Json::array(
        {{{"line_no", 1}, {"method_code", "cash"}, {"method_name", "Cash"}, {"paid_amount", 90.0}, {"details", Json::object()}},
         {{"line_no", 2}, {"method_code", "points"}, {"method_name", "Points"}, {"paid_amount", 20}, {"details", Json::object()}}});
    const Json body{{"store_id", bigShop().member.storeId}, {"print_mode", Json::array()}, {"printer_kind", "bill"},
                    {"printer_version", 2}, {"printer_overrides", nullptr},
                    {"bill", {{"bill_date", "2026-03-05T10:15:00.000Z"}, {"grand_total", 110.0}, {"total_tax", 10.0},
                              {"bill_discount", 0.0}, {"total_discount", 0.0}, {"subtotal", 100.0},
                              {"customer_id", kRegular}, {"customer_name", "Customer 0"}, {"notes", ""}}},
                    {"items", Json::array({item})},
                    {"payments", {{"total_paid_amount", 110.0}, {"round_off_amount", 0}, {"lines", lines}}}};
    // The same body is posted each time and every accepted post adds to the shared store. This
    // benchmark is registered last, so in the default order the history pages are measured before
    // their customer gains more bills.
    for (auto _ : state) {
        if (http.post("/functions/v1/create_bill_and_render", body).status != 200) {
            state.SkipWithError("the bill was refused");
            break;
        }
    }
}
BENCHMARK(BM_BillWithLoyaltyPosting)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    // Resetting is harmless when a filter ran none of the benchmarks and the store was never
    // built.
    return orvek::bench::runGuiBenchmarks(argc, argv, [] { sharedBigShop.reset(); });
}
