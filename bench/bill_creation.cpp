// Bill creation through HTTP on loopback against the local backend: one 20-line
// bill created and rendered, and 8 clients creating bills at once.
#include "bench_main.h"
#include "support/test_backend.h"
#include "support/test_http.h"

#include <QGuiApplication>
#include <QThread>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <set>

using namespace orvek::test;
using Json = nlohmann::ordered_json;

namespace {

// Members are built in the order they stand: the backend must come first, because the store and
// its member are created through it.
struct Shop
{
    TestBackend backend;
    TestBackend::Member member = backend.createStoreWithMember("Bench Shop");
};

// Released before the application object goes (see bench_main.h).
std::unique_ptr<Shop> sharedShop;

// Built on the first call, which comes from inside a benchmark and so after the application object
// exists. Later calls and repetitions share the same store, and its bills pile up from one to the
// next.
Shop &shop()
{
    if (!sharedShop)
        sharedShop = std::make_unique<Shop>();
    return *sharedShop;
}

// The request body for one paid sale. Prices run from 10 to 29 with two of each item, so the
// subtotal is 2 * 390 = 780.
Json twentyLineBill(const std::string &storeId)
{
    Json items = Json::array();
    double subtotal = 0;
    for (int i = 0; i < 20; ++i) {
        const double price = 10.0 + i;
        subtotal += price * 2;
        // Adding 10 to the index keeps the suffix at two digits (10 to 29), so the last group of
        // each product id is 12 digits long.
        items.push_back({{"product_id", "0b5e6a4c-1111-4a7e-9a0a-0000000000" + std::to_string(10 + i)},
                         {"quantity", 2}, {"unit_price", price}, {"tax", "0.00"}, {"discount", 0.0},
                         {"product_name", "Item " + std::to_string(i + 1)}, {"cost", price},
                         {"send_to_kitchen", false}, {"metadata", {{"unit", "qty"}, {"table_name", "-"}}}});
    }
    // Tax and discounts are zero, so the grand total, the single cash line and the amount paid all
    // equal the subtotal. A change to one of these amounts has to be carried through to the
    // others.
    return {{"store_id", storeId}, {"print_mode", {"print"}}, {"printer_kind", "bill"}, {"printer_version", 2},
            {"printer_overrides", nullptr},
            {"bill", {{"bill_date", "2026-03-05T10:15:00.000Z"}, {"grand_total", subtotal}, {"total_tax", 0.0},
                      {"bill_discount", 0.0}, {"total_discount", 0.0}, {"subtotal", subtotal}, {"notes", ""}}},
            {"items", items},
            {"payments", {{"total_paid_amount", subtotal}, {"round_off_amount", 0},
                          {"lines", Json::array({{{"line_no", 1}, {"method_code", "cash"}, {"method_name", "Cash"},
                                                  {"paid_amount", subtotal}, {"details", Json::object()}}})}}}};
}

// The client, its token and the body are prepared before the loop, so only the request and its
// answer are timed. The same body is sent each time and creates another bill.
void BM_CreateAndRender20LineBill(benchmark::State &state)
{
    TestHttp http(shop().backend.url(), shop().backend.anonKey());
    http.setToken(QString::fromStdString(shop().member.accessToken));
    const Json body = twentyLineBill(shop().member.storeId);
    for (auto _ : state) {
        const HttpResult answer = http.post("/functions/v1/create_bill_and_render", body);
        if (answer.status != 200) {
            // SkipWithError only marks the run as failed; a range-based loop has to be left
            // explicitly.
            state.SkipWithError("the bill was refused");
            break;
        }
    }
}
BENCHMARK(BM_CreateAndRender20LineBill)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// 8 clients for a bounded few seconds; afterwards the store's invoice numbers
// must run 1..n with no number twice and none missing.
void BM_EightConcurrentClients(benchmark::State &state)
{
    constexpr int clients = 8;
    const auto window = std::chrono::seconds(3);
    for (auto _ : state) {
        // A new backend for each pass keeps the bills table empty at the start, so the query
        // below, which has no store filter, sees only the bills of these clients.
        TestBackend backend;
        const auto member = backend.createStoreWithMember("Busy Shop");
        const Json body = twentyLineBill(member.storeId);
        std::atomic<int> created{0}, failed{0};
        const auto started = std::chrono::steady_clock::now();
        std::vector<QThread *> threads;
        for (int c = 0; c < clients; ++c) {
            // The lambda captures locals by reference, so all threads must be joined before this
            // scope ends. Each thread has its own HTTP client; the body is only read, and the
            // counters are atomic.
            threads.push_back(QThread::create([&] {
                TestHttp http(backend.url(), backend.anonKey());
                http.setToken(QString::fromStdString(member.accessToken));
                // The clock is checked between requests only. A request begun just before the
                // window closes is still finished and counted.
                while (std::chrono::steady_clock::now() - started < window) {
                    if (http.post("/functions/v1/create_bill_and_render", body).status == 200)
                        ++created;
                    else
                        ++failed;
                }
            }));
            threads.back()->start();
        }
        for (QThread *thread : threads) {
            // The main thread handles its pending events between waits of 10 ms instead of
            // blocking. The thread object may be deleted only once wait() reports that it has
            // finished.
            while (!thread->wait(10))
                QCoreApplication::processEvents();
            delete thread;
        }
        // Taken after the last join, so the rate divides by the time really used, including
        // requests that ran past the window.
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

        std::set<std::int64_t> numbers;
        std::int64_t rows = 0;
        for (const auto &row : backend.sql("SELECT json_extract(metadata, '$.invoice_no_seq') AS n FROM bills")) {
            numbers.insert(row["n"].get<std::int64_t>());
            ++rows;
        }
        // The checks work together: 1, 2, 4 fails because the highest number is not the row count
        // of 3, and 1, 2, 2, 4 passes that test but has only 3 distinct numbers in 4 rows. The
        // emptiness test comes first because an empty set has no first or last element to read.
        const bool gapless = !numbers.empty() && *numbers.begin() == 1 && *numbers.rbegin() == rows
                             && std::int64_t(numbers.size()) == rows && rows == created.load();
        if (!gapless || failed.load() > 0)
            state.SkipWithError("invoice numbers repeated, missing, or requests failed");
        state.counters["bills"] = double(created.load());
        state.counters["bills_per_s"] = double(created.load()) / seconds;
    }
}
// One iteration, since the time window and not the library decides how long the run lasts.
BENCHMARK(BM_EightConcurrentClients)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return orvek::bench::runGuiBenchmarks(argc, argv, [] { sharedShop.reset(); });
}
