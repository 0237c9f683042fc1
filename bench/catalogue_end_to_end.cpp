// The sales screen's catalogue load end to end on loopback: a store of 100,000
// products in the real local backend, read through the app's own client and
// service (ProductServices::fetchProducts, which asks a backend on this machine
// for the text uncompressed, as the app does) and applied to the order
// controller. The time is the whole load; the counters say where it went:
//   backend_ms        the backend's share: from taking the request until the
//                     last byte of the answer was handed to the socket
//   backend_ready_ms  the part of it until the answer was built
//   wire_bytes        the body bytes the backend sent
//   json_bytes        the same answer as plain JSON
//   cold_ms           the first load of the run (fresh memory in both processes'
//                     buffers), outside the repetitions
// Targets: the load under 1 s (goal 0.5 s), the backend's share under 300 ms.
// Run: build/release/bench/bench_catalogue_end_to_end
#include "catalogue_seed.h"
#include "bench_main.h"
#include "order_bench_support.h"
#include "support/await_task.h"
#include "support/test_backend.h"

#include "backend/http/http_server.h"
#include "catalogue/services/products_service.h"
#include "platform/backend_client/backend_client.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

using namespace orvek;

namespace {

constexpr int kCatalogueSize = 100000;

struct CatalogueShop
{
    test::TestBackend backend;
    test::TestBackend::Member member;
    std::unique_ptr<BackendClient> client;
    std::unique_ptr<BillingController> controller;
    double jsonBytes = 0;
    double coldMilliseconds = 0;

    CatalogueShop()
    {
        member = backend.createStoreWithMember("Catalogue Shop");
        bench::seedCatalogue(backend, member.storeId, kCatalogueSize);
        client = std::make_unique<BackendClient>(backend.url().toString(), backend.anonKey());
        test::awaitTask(client->auth().setSession(QString::fromStdString(member.refreshToken)));
        controller = bench::makeTaxedController();
        QElapsedTimer cold;
        cold.start();
        load();
        coldMilliseconds = double(cold.nsecsElapsed()) / 1e6;
        const auto plain = backend.clientFor(member)->get(
            "/rest/v1/products?select=*,product_prices(count),product_printer_numbers(printer_no)&order=name",
            {qMakePair(QByteArray("Accept-Encoding"), QByteArray("identity"))});
        jsonBytes = double(plain.body.size());
    }

    // One load as the sales screen does it; false when the catalogue did not arrive whole.
    bool load()
    {
        ProductServices services(*client);
        std::optional<QList<ProductModel>> products = test::awaitTask(services.fetchProducts());
        const bool whole = products && products->size() == kCatalogueSize;
        controller->catalogue()->applyProducts(std::move(products));
        return whole && controller->catalogue()->products().size() == kCatalogueSize;
    }
};

std::unique_ptr<CatalogueShop> sharedShop;

CatalogueShop &shop()
{
    if (!sharedShop)
        sharedShop = std::make_unique<CatalogueShop>();
    return *sharedShop;
}

double milliseconds(std::chrono::nanoseconds time)
{
    return double(time.count()) / 1e6;
}

void BM_CatalogueLoadEndToEnd(benchmark::State &state)
{
    CatalogueShop &s = shop();
    double backendMs = 0;
    double readyMs = 0;
    double wireBytes = 0;
    for (auto _ : state) {
        const backend::AnswerTotals before = s.backend.backend().answerTotals();
        if (!s.load())
            state.SkipWithError("the catalogue did not arrive whole");
        const backend::AnswerTotals after = s.backend.backend().answerTotals();
        backendMs += milliseconds(after.untilSent - before.untilSent);
        readyMs += milliseconds(after.untilReady - before.untilReady);
        wireBytes += double(after.bodyBytes - before.bodyBytes);
    }
    state.counters["backend_ms"] = benchmark::Counter(backendMs, benchmark::Counter::kAvgIterations);
    state.counters["backend_ready_ms"] = benchmark::Counter(readyMs, benchmark::Counter::kAvgIterations);
    state.counters["wire_bytes"] = benchmark::Counter(wireBytes, benchmark::Counter::kAvgIterations);
    state.counters["json_bytes"] = s.jsonBytes;
    state.counters["cold_ms"] = s.coldMilliseconds;
}
BENCHMARK(BM_CatalogueLoadEndToEnd)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    // The backend's thread ends while the application object lives.
    return bench::runGuiBenchmarks(argc, argv, [] { sharedShop.reset(); });
}
