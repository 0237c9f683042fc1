// The product editor's backend work in a store of 100,000 products: proposing the
// next barcode of a category (an index range, not a scan) and saving a product
// with 100 price rows (the product and its three replacements).
#include "core/storages/secure_storage.h"
#include "catalogue/services/product_portion_types_services.h"
#include "catalogue/services/product_prices_services.h"
#include "catalogue/services/products_service.h"
#include "platform/backend_client/backend_client.h"
#include "platform/keystore/encrypted_file_store.h"
#include "platform/keystore/store_handle.h"
#include "support/await_task.h"
#include "support/test_backend.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace orvek;

namespace {

// The store both benchmarks share. Members are destroyed in reverse order, so the keys folder,
// declared first, is removed only after the backend has gone. The client pointer refers to what
// BackendClient::initialize returned and is not deleted here.
struct CatalogueShop
{
    CatalogueShop()
    {
        // Installed before the session and the store id are set, so the secure store is already in
        // place when they are kept. KeyLocation::FileOnly and the temporary folder are what this
        // run uses for it.
        installSecureStore(std::make_shared<EncryptedFileStore>(keys.path(), EncryptedFileStore::KeyLocation::FileOnly));
        member = backend.createStoreWithMember("Big Shop");
        client = &BackendClient::initialize(backend.url().toString(), backend.anonKey());
        test::awaitTask(client->auth().setSession(QString::fromStdString(member.refreshToken)));
        test::awaitTask(SecureStorage::saveStoreId(QString::fromStdString(member.storeId)));
        category = "c0000000-0000-4000-8000-000000000001";
        backend.sql("INSERT INTO product_categories (id, store_id, name, barcode_prefix) VALUES (?, ?, 'Drinks', 'DR')",
                    {category, member.storeId});
        // Counts i from 1 to 100,000. Even numbers get the category's prefix and i / 2 in five
        // digits, so 2 gives DR00001 and 100,000 gives DR50000; odd numbers get eight plain
        // digits, so 1 gives 00000001. Half the products therefore lie outside the prefix's range,
        // and the highest barcode inside it is DR50000.
        backend.sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
                    "INSERT INTO products (id, store_id, name, barcode, price) SELECT lower(hex(randomblob(16))), ?, "
                    "'Product ' || i, CASE WHEN i % 2 = 0 THEN 'DR' || printf('%05d', i / 2) ELSE printf('%08d', i) END, 1.0 "
                    "FROM n",
                    {member.storeId});
        // Ten price lists and ten portion types, which the save benchmark crosses into 100 price
        // rows. The ids stay well formed only while i is a single digit: it fills the eighth place
        // of the first group.
        for (int i = 0; i < 10; ++i) {
            const std::string list = "a000000" + std::to_string(i) + "-0000-4000-8000-000000000000";
            const std::string portion = "b000000" + std::to_string(i) + "-0000-4000-8000-000000000000";
            lists.push_back(QString::fromStdString(list));
            portions.push_back(QString::fromStdString(portion));
            backend.sql("INSERT INTO price_lists (id, store_id, code, name) VALUES (?, ?, ?, ?)",
                        {list, member.storeId, "L" + std::to_string(i), "List " + std::to_string(i)});
            backend.sql("INSERT INTO portion_types (id, store_id, code, label) VALUES (?, ?, ?, ?)",
                        {portion, member.storeId, "P" + std::to_string(i), "Portion " + std::to_string(i)});
        }
    }

    QTemporaryDir keys;
    test::TestBackend backend;
    test::TestBackend::Member member;
    BackendClient *client = nullptr;
    std::string category;
    QStringList lists, portions;
};

std::unique_ptr<CatalogueShop> sharedCatalogueShop;

// Built on the first call and kept, because the library enters a benchmark function again for each
// repetition. Both benchmarks call this before their loops, so the seeding is never timed.
CatalogueShop &catalogueShop()
{
    if (!sharedCatalogueShop)
        sharedCatalogueShop = std::make_unique<CatalogueShop>();
    return *sharedCatalogueShop;
}

void NextCategoryBarcode(benchmark::State &state)
{
    CatalogueShop &s = catalogueShop();
    ProductServices products(*s.client);
    for (auto _ : state) {
        const NextCategoryBarcodeModel next = test::awaitTask(
            products.getNextCategoryBarcode(QString::fromStdString(s.category), QString::fromStdString(s.member.storeId)));
        // One past DR50000, the highest seeded. The loop only asks for a proposal and saves no
        // product under it, so the answer is the same on every iteration.
        if (next.barcode != QStringLiteral("DR50001"))
            state.SkipWithError("unexpected barcode");
    }
}
// Wall-clock time, since the main thread's CPU time would leave out the waiting for the backend.
BENCHMARK(NextCategoryBarcode)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void SaveProductWithHundredPrices(benchmark::State &state)
{
    CatalogueShop &s = catalogueShop();
    ProductServices products(*s.client);
    ProductPricesServices prices(*s.client);
    ProductPortionTypesServices portions(*s.client);
    ProductWrite write;
    write.name = QStringLiteral("Pizza");
    write.categoryId = QString::fromStdString(s.category);
    write.taxId = QStringLiteral("00000000-0000-0000-0000-000000000000");
    write.metadata = Json{{"unit", "qty"}};
    // Created once, outside the timing, so each iteration updates the same product instead of
    // adding another. If creation fails the id below is an empty string.
    const auto created = test::awaitTask(products.createProduct(write));
    const QString id = created ? created->value(QStringLiteral("id")).toString() : QString();
    Money price = Money::fromCents(100);
    for (auto _ : state) {
        // The price moves on every pass, 200 cents on the first and 300 on the second, so each
        // save carries new values in the product and in all its rows.
        price += Money::fromCents(100);
        write.price = price;
        QList<ProductPricesModel> rows;
        for (const QString &list : s.lists)
            for (const QString &portion : s.portions) {
                ProductPricesModel row;
                row.priceListId = list;
                row.portionTypeId = portion;
                row.price = price;
                rows.append(row);
            }
        // The four writes are awaited one after another, so an iteration costs their sum. The
        // results are checked together afterwards: a failed write does not hold back the later
        // ones, and the printer mappings are saved as an empty set.
        const auto updated = test::awaitTask(products.updateProduct(id, write));
        const bool offered = test::awaitTask(portions.upsertProductPortionTypes(s.portions, id));
        const bool priced = test::awaitTask(prices.upsertProductPrices(rows, id));
        const bool mapped = test::awaitTask(products.upsertProductPrinterMappings(id, {}));
        if (!updated || !offered || !priced || !mapped)
            state.SkipWithError("a write failed");
    }
}
BENCHMARK(SaveProductWithHundredPrices)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    // Must exist before the first benchmark runs, as Qt's event loop and networking need an
    // application object.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Dropped while the application object is still alive; left to static destruction, the backend
    // would be torn down after app had gone. The secure store is uninstalled next, once nothing in
    // the shop remains.
    sharedCatalogueShop.reset();
    installSecureStore(nullptr);
    return 0;
}
