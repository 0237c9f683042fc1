// The bulk import end to end: a 10,000-row file (100 categories, 5 taxes) sent
// to "bulk-product-import" of a fresh store each time. Target: median under 2 s
// on an 8-core machine. Repetitions report the median.
#include "support/test_backend.h"
#include "support/test_http.h"

#include "bench_main.h"

#include <benchmark/benchmark.h>

using namespace orvek::test;

namespace {

std::string tenThousandRows()
{
    std::string csv = "Category,Barcode,SKU,Product Name,Tax,Price\n";
    for (int i = 1; i <= 10000; ++i)
        csv += "Category " + std::to_string(i % 100) + "," + std::to_string(100000 + i) + ",SKU" + std::to_string(i)
               + ",Product " + std::to_string(i) + "," + std::to_string(5 * (i % 5)) + "%," + std::to_string(i % 90)
               + ".50\n";
    return csv;
}

std::unique_ptr<TestBackend> sharedBackend;

void bulkImportTenThousandRows(benchmark::State &state)
{
    if (!sharedBackend)
        sharedBackend = std::make_unique<TestBackend>();
    TestBackend &backend = *sharedBackend;
    static const std::string csv = tenThousandRows();
    for (auto _ : state) {
        state.PauseTiming();
        const TestBackend::Member shop = backend.createStoreWithMember("Bench Shop");
        auto http = backend.clientFor(shop);
        state.ResumeTiming();
        const HttpResult result = http->post("/functions/v1/bulk-product-import", {{"store_id", shop.storeId}, {"csv", csv}});
        if (result.status != 200 || result.json()["inserted"] != 10000)
            state.SkipWithError("the import failed");
    }
}
BENCHMARK(bulkImportTenThousandRows)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return orvek::bench::runCoreBenchmarks(argc, argv, [] { sharedBackend.reset(); });
}
