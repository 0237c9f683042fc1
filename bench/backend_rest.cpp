// End-to-end REST costs over loopback: a select of 50 rows by an indexed
// filter, the insert of one row, and the sales screen's read of a catalogue of
// 100,000 products with its embeds (beside the same rows read plainly, and
// ordered only), each a full HTTP round trip through a plain
// QNetworkAccessManager client. Repetitions report the median.
// Target: the sales screen's read at most twice the plain read of its rows.
#include "catalogue_seed.h"
#include "bench_main.h"
#include "support/test_backend.h"
#include "support/test_http.h"

#include "backend/schema/value_codec.h"


#include <benchmark/benchmark.h>

using namespace orvek::test;
using json = nlohmann::ordered_json;

namespace {

struct Fixture
{
    TestBackend backend;
    TestBackend::Member shop;
    std::unique_ptr<TestHttp> http;
    QString fiftyIds; // "in.(…)" operand of 50 primary keys

    Fixture()
    {
        shop = backend.createStoreWithMember("Bench Shop");
        http = backend.clientFor(shop);
        json rows = json::array();
        for (int i = 0; i < 2000; ++i)
            rows.push_back({{"name", "Tax " + std::to_string(i)}, {"rate", i % 40}, {"is_default", i == 0}});
        http->post("/rest/v1/tax_configurations", rows);
        QStringList ids;
        for (const auto &row : backend.sql("SELECT id FROM tax_configurations ORDER BY random() LIMIT 50"))
            ids << QString::fromStdString(row["id"].get<std::string>());
        fiftyIds = "in.(" + ids.join(',') + ")";
        // A second store's rows share the index but never reach the answer.
        const auto other = backend.createStoreWithMember("Other Shop");
        for (int i = 0; i < 500; ++i)
            backend.sql("INSERT INTO tax_configurations (id, store_id, name, rate) VALUES (?, ?, ?, 1.0)",
                        {orvek::backend::schema::newUuid(), other.storeId, "Other " + std::to_string(i)});
    }
};

std::unique_ptr<Fixture> sharedFixture;

Fixture &fixture()
{
    if (!sharedFixture)
        sharedFixture = std::make_unique<Fixture>();
    return *sharedFixture;
}

void selectFiftyRows(benchmark::State &state)
{
    auto &f = fixture();
    for (auto _ : state) {
        const auto r = f.http->get("/rest/v1/tax_configurations?select=*&order=name&id=" + f.fiftyIds);
        if (r.status != 200 || r.json().size() != 50)
            state.SkipWithError("unexpected answer");
    }
}
BENCHMARK(selectFiftyRows)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void insertOneRow(benchmark::State &state)
{
    auto &f = fixture();
    static int n = 0;
    for (auto _ : state) {
        const auto r = f.http->post("/rest/v1/tax_configurations", {{"name", "Bench " + std::to_string(n++)}, {"rate", 5}},
                                    {{"Prefer", "return=representation"}});
        if (r.status != 201)
            state.SkipWithError("insert failed");
    }
}
BENCHMARK(insertOneRow)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

constexpr int kCatalogueSize = 100000;

struct CatalogueFixture
{
    TestBackend backend;
    TestBackend::Member shop;
    std::unique_ptr<TestHttp> http;

    CatalogueFixture()
    {
        shop = backend.createStoreWithMember("Big Shop");
        http = backend.clientFor(shop);
        orvek::bench::seedCatalogue(backend, shop.storeId, kCatalogueSize);
    }
};

std::unique_ptr<CatalogueFixture> sharedCatalogue;

CatalogueFixture &catalogueFixture()
{
    if (!sharedCatalogue)
        sharedCatalogue = std::make_unique<CatalogueFixture>();
    return *sharedCatalogue;
}

// The sales screen's catalogue read: every product, its prices counted and its
// kitchen printers, by name with products without one last.
constexpr const char *kSalesScreenRead
    = "/rest/v1/products?select=*,product_prices(count),product_printer_numbers(printer_no)&order=name.asc.nullslast";

// A catalogue read through the HTTP client the app uses. Left alone,
// QNetworkAccessManager asks for compressed answers and inflates them;
// bytes_decoded is the JSON it hands over.
void readCatalogue(benchmark::State &state, const char *path, bool gzip)
{
    auto &f = catalogueFixture();
    QList<QPair<QByteArray, QByteArray>> headers;
    if (!gzip)
        headers.append(qMakePair(QByteArray("Accept-Encoding"), QByteArray("identity")));
    double decoded = 0;
    for (auto _ : state) {
        const auto r = f.http->get(path, headers);
        if (r.status != 200 || r.body.size() < kCatalogueSize * 100)
            state.SkipWithError("unexpected answer");
        decoded = double(r.body.size());
    }
    state.counters["bytes_decoded"] = decoded;
}
void readCataloguePlain(benchmark::State &state) { readCatalogue(state, kSalesScreenRead, false); }
void readCatalogueGzip(benchmark::State &state) { readCatalogue(state, kSalesScreenRead, true); }
// What the sales screen's read costs beyond the rows themselves: the same rows
// without embeds or order, and ordered without embeds.
void readCatalogueRowsOnly(benchmark::State &state) { readCatalogue(state, "/rest/v1/products?select=*", false); }
void readCatalogueRowsByName(benchmark::State &state)
{
    readCatalogue(state, "/rest/v1/products?select=*&order=name.asc.nullslast", false);
}
BENCHMARK(readCataloguePlain)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(readCatalogueGzip)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(readCatalogueRowsOnly)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(readCatalogueRowsByName)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return orvek::bench::runCoreBenchmarks(argc, argv, [] {
        sharedFixture.reset();
        sharedCatalogue.reset();
    });
}
