// End-to-end cost of the backend client against the local backend on loopback:
// building the request, HTTP, the backend's SQLite work, and parsing the answer.
#include "platform/backend_client/backend_client.h"
#include "support/await_task.h"
#include "support/test_backend.h"

#include "bench_main.h"
#include <benchmark/benchmark.h>

using namespace orvek;

namespace {

// One backend and one signed-in client for every benchmark of the run.
struct Shop
{
    // The session must be set before the insert, which goes through the same client. Rates cycle
    // every 30 rows: row 0 gets 0.5, row 29 gets 29.5, row 30 gets 0.5 again.
    Shop()
    {
        member = backend.createStoreWithMember("Bench Shop");
        client = std::make_unique<BackendClient>(backend.url().toString(), backend.anonKey());
        test::awaitTask(client->auth().setSession(QString::fromStdString(member.refreshToken)));
        Json rows = Json::array();
        for (int i = 0; i < 200; ++i)
            rows.push_back({{"store_id", member.storeId}, {"name", "Tax " + std::to_string(i)}, {"rate", i % 30 + 0.5}});
        test::awaitTask(client->from("tax_configurations").insert(rows).execute());
    }

    // Declared before the client, so it is destroyed after it: members go in reverse order.
    orvek::test::TestBackend backend;
    orvek::test::TestBackend::Member member;
    std::unique_ptr<BackendClient> client;
};

std::unique_ptr<Shop> sharedShop;

// Built on first use; benchmarks call it ahead of their loop, which keeps the seeding out of the
// measured time.
Shop &shop()
{
    if (!sharedShop)
        sharedShop = std::make_unique<Shop>();
    return *sharedShop;
}

// The 200 seeded rows exceed the limit, so the answer stays at fifty however many rows
// InsertOneRow adds to the same store.
void SelectFiftyRowsByIndexedFilter(benchmark::State &state)
{
    Shop &s = shop();
    for (auto _ : state) {
        const Json rows = test::awaitTask(s.client->from("tax_configurations")
                                                 .select("id,name,rate,is_default")
                                                 .eq("store_id", s.member.storeId)
                                                 .order("name")
                                                 .limit(50)
                                                 .execute());
        if (rows.size() != 50)
            state.SkipWithError("expected 50 rows");
    }
}
// Wall time, because much of a round trip is spent waiting, which CPU time would leave out.
BENCHMARK(SelectFiftyRowsByIndexedFilter)->UseRealTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void InsertOneRow(benchmark::State &state)
{
    Shop &s = shop();
    // Static, so names keep counting up across repetitions, which call this function again.
    static int counter = 0;
    for (auto _ : state) {
        const Json row = {{"store_id", s.member.storeId}, {"name", "Bench " + std::to_string(++counter)}, {"rate", 5.0}};
        test::awaitTask(s.client->from("tax_configurations").insert(row).execute());
    }
}
BENCHMARK(InsertOneRow)->UseRealTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    // The shop is released through this callback; left to static destruction, it would outlive
    // main.
    return orvek::bench::runCoreBenchmarks(argc, argv, [] { sharedShop.reset(); });
}
