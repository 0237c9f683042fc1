// Order engine speed with a large catalogue: loading 100,000 products into the
// order, looking a code up, and adding an item (with the totals it recomputes) to an
// order of 200 lines. Run: build/release/bench/bench_order_engine
#include "bench_main.h"
#include "sales/screens/billing/models/catalogue_layout.h"
#include "catalogue/models/product_list_reader.h"
#include "order_bench_support.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <malloc.h>

using namespace orvek;

namespace {

constexpr int catalogueSize = 100000;
constexpr int orderLines = 200;

// Rows as the backend's catalogue read answers them: every column of "products"
// in table order, ids of 36 characters, both dates, and the two embeds.
std::string catalogueJson()
{
    static const std::string text = [] {
        auto uuidOf = [](const char *kind, int i) {
            char id[40];
            std::snprintf(id, sizeof id, "%08x-4%03x-8%03x-a000-%012d", static_cast<unsigned>(i), i % 4096,
                          static_cast<int>(kind[0]) % 4096, i);
            return std::string(id);
        };
        const std::string store = uuidOf("store", 1);
        Json rows = Json::array();
        for (int i = 0; i < catalogueSize; ++i) {
            rows.push_back(Json{{"id", uuidOf("product", i)},
                                {"store_id", store},
                                {"brand_product_id", nullptr},
                                {"category_id", uuidOf("category", i % 40)},
                                {"tax_id", i % 3 == 0 ? "t5" : "t12"},
                                {"name", "Product " + std::to_string(i)},
                                {"price", 10.0 + (i % 500) * 0.25},
                                {"sku", "SKU-" + std::to_string(i)},
                                {"barcode", std::to_string(8900000000000LL + i)},
                                {"image_url", nullptr},
                                {"metadata", {{"unit", i % 10 == 0 ? "kg" : "qty"}}},
                                {"created_at", "2026-03-01T09:15:27.123+00:00"},
                                {"updated_at", "2026-03-02T18:40:03.456+00:00"},
                                {"active", i % 50 != 0},
                                {"send_to_kitchen", true},
                                {"product_prices", Json::array({{{"count", i % 20 == 0 ? 2 : 0}}})},
                                {"product_printer_numbers", Json::array({{{"printer_no", 1}}})}});
        }
        return rows.dump();
    }();
    return text;
}

// Heap in use, to see what the loaded catalogue itself holds.
double heapMegabytes()
{
    return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

std::unique_ptr<BillingController> makeController()
{
    return bench::makeTaxedController();
}

QString codeOf(int i)
{
    return QString::number(8900000000000LL + i);
}

// The answer's text as it comes in, scanned into records and applied to the order.
void BM_CatalogueLoad(benchmark::State &state)
{
    const std::string text = catalogueJson();
    auto controller = makeController();
    double heldMegabytes = 0;
    for (auto _ : state) {
        state.PauseTiming(); // the catalogue before is let go outside the timing
        controller->catalogue()->applyProducts(QList<ProductModel>{});
        const double before = heapMegabytes();
        state.ResumeTiming();
        controller->catalogue()->applyProducts(readProductList(text));
        benchmark::DoNotOptimize(controller->catalogue()->products().size());
        heldMegabytes = heapMegabytes() - before;
    }
    state.counters["bytes"] = static_cast<double>(text.size());
    state.counters["heap_MB"] = heldMegabytes;
    state.counters["products"] = static_cast<double>(controller->catalogue()->products().size());
}
BENCHMARK(BM_CatalogueLoad)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same answer the way it used to be read, for comparison: parsed into a tree by
// the client, written out as text again and parsed into a tree once more by the
// list reader, which read each record from its tree.
void BM_CatalogueLoadThroughTrees(benchmark::State &state)
{
    const std::string text = catalogueJson();
    auto controller = makeController();
    for (auto _ : state) {
        const Json answer = Json::parse(text);
        controller->catalogue()->applyProducts(parseModelList<ProductModel>(answer.dump()));
        benchmark::DoNotOptimize(controller->catalogue()->products().size());
    }
}
BENCHMARK(BM_CatalogueLoadThroughTrees)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// What the catalogue panel asks of the order after a load: the product list as
// the script values it binds to, narrowed by an empty search and no category. Not
// part of the load above; measured to show what a view over the whole list costs.
void BM_CatalogueAsViewList(benchmark::State &state)
{
    auto controller = makeController();
    controller->catalogue()->applyProducts(readProductList(catalogueJson()));
    CatalogueLayout layout;
    for (auto _ : state) {
        const QVariantList shown = layout.matching(controller->catalogue()->filteredProductsVariant(), QString(), QString());
        benchmark::DoNotOptimize(shown.size());
    }
}
BENCHMARK(BM_CatalogueAsViewList)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_CodeLookup(benchmark::State &state)
{
    auto controller = makeController();
    controller->catalogue()->applyProducts(readProductList(catalogueJson()));
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(controller->catalogue()->findProductByCode(codeOf((i += 7919) % catalogueSize)));
    }
}
BENCHMARK(BM_CodeLookup)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_AddItemWithTotalsOn200Lines(benchmark::State &state)
{
    auto controller = makeController();
    controller->catalogue()->applyProducts(readProductList(catalogueJson()));
    for (int i = 0; i < orderLines; ++i)
        QCoro::waitFor(controller->entry()->addProductByCodeDirect(codeOf(i * 401)));
    int i = 0;
    for (auto _ : state) {
        // Grows one of the 200 lines: lookup, merge, line tax, and every total again;
        // then the event loop comes back and the held-order save of the change starts
        // (it builds the payload; this benchmark has no backend to send it to).
        QCoro::waitFor(controller->entry()->addProductByCodeDirect(codeOf((i++ % orderLines) * 401)));
        QCoreApplication::processEvents();
    }
    state.counters["lines"] = static_cast<double>(controller->lines()->items().size());
}
BENCHMARK(BM_AddItemWithTotalsOn200Lines)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    return orvek::bench::runGuiBenchmarks(argc, argv);
}
