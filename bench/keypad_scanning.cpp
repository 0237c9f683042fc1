// A barcode reader ringing up an order through the keypad: each item is its code
// typed key by key and Enter ("="), into one order of up to 200 lines, over a
// catalogue of 20,000 products. The figure is the controller time per item; the
// median of the repetitions is the one to read (target: under 1 ms).
// Run: build/release/bench/bench_keypad_scanning
#include "bench_main.h"
#include "order_bench_support.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

using namespace orvek;

namespace {

constexpr int catalogueSize = 20000;
constexpr int itemsPerOrder = 200;

QString codeOf(int i)
{
    return QString::number(8900000000000LL + i);
}

QList<ProductModel> catalogue()
{
    QList<ProductModel> products;
    products.reserve(catalogueSize);
    for (int i = 0; i < catalogueSize; ++i) {
        products.append(ProductModel::fromJson(Json{{"id", "p" + std::to_string(i)},
                                                    {"name", "Product " + std::to_string(i)},
                                                    {"price", 10.0 + (i % 500) * 0.25},
                                                    {"barcode", codeOf(i).toStdString()},
                                                    {"tax_id", i % 3 == 0 ? "t5" : "t12"},
                                                    {"metadata", {{"unit", "qty"}}},
                                                    {"active", true}}));
    }
    return products;
}

std::unique_ptr<BillingController> makeController()
{
    auto controller = bench::makeTaxedController();
    controller->catalogue()->applyProducts(catalogue());
    return controller;
}

// The keys a reader types for one code: its digits, then Enter.
QStringList scanKeys(const QString &code)
{
    QStringList keys;
    for (const QChar digit : code)
        keys << QString(digit);
    keys << QStringLiteral("=");
    return keys;
}

void BM_ScanItemIntoOrderOf200(benchmark::State &state)
{
    auto controller = makeController();
    QList<QStringList> scans;
    for (int i = 0; i < itemsPerOrder; ++i)
        scans << scanKeys(codeOf(i * 97 % catalogueSize));
    int position = 0;
    for (auto _ : state) {
        for (const QString &key : scans[position])
            controller->onButtonPressed(key);
        // The held-order save of the scan starts once the event loop comes back: it
        // belongs to the scan's cost.
        QCoreApplication::processEvents();
        if (++position == itemsPerOrder) {
            state.PauseTiming();
            benchmark::DoNotOptimize(controller->amounts()->grandTotal());
            controller->resetLocalOrderState(); // the order is paid; the next one starts
            position = 0;
            state.ResumeTiming();
        }
    }
    state.counters["lines"] = static_cast<double>(controller->lines()->items().size());
}
BENCHMARK(BM_ScanItemIntoOrderOf200)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(itemsPerOrder * 10)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    return orvek::bench::runGuiBenchmarks(argc, argv);
}
