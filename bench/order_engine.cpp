// Order engine speed with a large catalogue: loading 100,000 products into the
// order, looking a code up, and adding an item (with the totals it recomputes) to an
// order of 200 lines. Run: build/release/bench/bench_order_engine
#include "gui_bench_main.h"
#include "order_bench_support.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

using namespace orvek;

namespace {

constexpr int catalogueSize = 100000;
constexpr int orderLines = 200;

std::string catalogueJson()
{
    static const std::string text = [] {
        Json rows = Json::array();
        for (int i = 0; i < catalogueSize; ++i) {
            rows.push_back(Json{{"id", "p" + std::to_string(i)},
                                {"name", "Product " + std::to_string(i)},
                                {"price", 10.0 + (i % 500) * 0.25},
                                {"barcode", std::to_string(8900000000000LL + i)},
                                {"tax_id", i % 3 == 0 ? "t5" : "t12"},
                                {"metadata", {{"unit", "qty"}}},
                                {"active", true},
                                {"product_prices", Json::array({{{"count", 0}}})},
                                {"product_printer_numbers", Json::array({{{"printer_no", 1}}})}});
        }
        return rows.dump();
    }();
    return text;
}

std::unique_ptr<BillingController> makeController()
{
    return bench::makeTaxedController();
}

QString codeOf(int i)
{
    return QString::number(8900000000000LL + i);
}

void BM_CatalogueLoad(benchmark::State &state)
{
    const std::string text = catalogueJson();
    auto controller = makeController();
    for (auto _ : state) {
        controller->applyProducts(productModelFromJson(text));
        benchmark::DoNotOptimize(controller->products().size());
    }
}
BENCHMARK(BM_CatalogueLoad)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_CodeLookup(benchmark::State &state)
{
    auto controller = makeController();
    controller->applyProducts(productModelFromJson(catalogueJson()));
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(controller->findProductByCode(codeOf((i += 7919) % catalogueSize)));
    }
}
BENCHMARK(BM_CodeLookup)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_AddItemWithTotalsOn200Lines(benchmark::State &state)
{
    auto controller = makeController();
    controller->applyProducts(productModelFromJson(catalogueJson()));
    for (int i = 0; i < orderLines; ++i)
        QCoro::waitFor(controller->addProductByCodeDirect(codeOf(i * 401)));
    int i = 0;
    for (auto _ : state) {
        // Grows one of the 200 lines: lookup, merge, line tax, and every total again;
        // then the event loop comes back and the held-order save of the change starts
        // (it builds the payload; this benchmark has no backend to send it to).
        QCoro::waitFor(controller->addProductByCodeDirect(codeOf((i++ % orderLines) * 401)));
        QCoreApplication::processEvents();
    }
    state.counters["lines"] = static_cast<double>(controller->orderItems().size());
}
BENCHMARK(BM_AddItemWithTotalsOn200Lines)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    return orvek::bench::runGuiBenchmarks(argc, argv);
}
