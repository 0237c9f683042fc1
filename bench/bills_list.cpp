// The bills list and the bill view of a busy store: 100,000 bills (3 lines, 1
// payment each, a customer on every third) over HTTP on loopback, read as the
// list reads them (the page, its payments and its new customers), and one stored
// bill of 50 lines printed again. Repetitions report the median.
//
// Targets on an 8-core machine: the first page < 30 ms, the page at offset 50,000
// < 100 ms, a search that matches nothing < 300 ms, "render_bill_by_id" of the
// 50-line bill < 20 ms.
#include "bench_main.h"

#include "core/storages/secure_storage.h"
#include "sales/screens/bills/controllers/bills_controller.h"
#include "platform/backend_client/backend_client.h"
#include "platform/keystore/encrypted_file_store.h"
#include "platform/keystore/store_handle.h"
#include "support/await_task.h"
#include "support/test_backend.h"
#include "support/test_http.h"

#include <QTemporaryDir>

using namespace orvek;
using orvek::test::TestBackend;
using json = nlohmann::ordered_json;

namespace {

// Seeds the store by SQL, then signs the app's global client in to it. Both benchmarks share one
// instance, and neither changes the number of seeded bills on purpose: they only read pages and
// render.
struct BusyStore
{
    TestBackend backend;
    TestBackend::Member shop;
    std::unique_ptr<orvek::test::TestHttp> http;
    QTemporaryDir storeFolder;
    std::string longBillId = "b1000000-0000-4000-8000-000000000050";

    BusyStore()
    {
        shop = backend.createStoreWithMember("Bench Bills");
        http = backend.clientFor(shop);
        const std::string &store = shop.storeId;
        // Customers 0 to 399, with ids in the same printf pattern that the bills below use to
        // refer to them.
        backend.sql("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 399) "
                    "INSERT INTO customers (id, store_id, name) "
                    "SELECT printf('c1000000-0000-4000-8000-%012d', i), ?, 'Customer ' || i FROM n",
                    {store});
        // Bills are 315 seconds apart, so the 100,000 of them spread over almost 365 days from the
        // start of March 2025. Totals cycle through 97 values from 10.00 to 43.60, every 50th bill
        // is a refund, and every third has a customer: bill 402 gets customer 402 % 400 = 2. The
        // name is stored beside the id and must match it.
        backend.sql("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 99999) "
                    "INSERT INTO bills (id, store_id, invoice_number, grand_total, total_tax, subtotal, created_at, "
                    "metadata, transaction_type, customer_id, customer_name, is_deleted) "
                    "SELECT printf('b0000000-0000-4000-8000-%012d', i), ?, printf('INV-%06d', i), 10 + (i % 97) * 0.35, "
                    "0, 10 + (i % 97) * 0.35, strftime('%Y-%m-%dT%H:%M:%S.000+00:00', 1740787200 + i * 315, 'unixepoch'), "
                    "json_object('bill_date', strftime('%Y-%m-%dT%H:%M:%S.000+00:00', 1740787200 + i * 315, 'unixepoch')), "
                    "CASE WHEN i % 50 = 0 THEN 'refund' ELSE 'sale' END, "
                    "CASE WHEN i % 3 = 0 THEN printf('c1000000-0000-4000-8000-%012d', i % 400) END, "
                    "CASE WHEN i % 3 = 0 THEN 'Customer ' || (i % 400) END, 0 FROM n",
                    {store});
        // The join with k gives three lines per bill, each a third of its total. The line id
        // combines j with the bill's rowid, which keeps it unique. This statement and the payments
        // after it take every bill of the store, so both must run before the 50-line bill is
        // inserted, or that bill would get extra lines and a second payment.
        backend.sql("WITH RECURSIVE k(j) AS (SELECT 0 UNION ALL SELECT j + 1 FROM k WHERE j < 2) "
                    "INSERT INTO bill_line_items (id, bill_id, store_id, product_name, quantity, unit_price, tax, total) "
                    "SELECT printf('11000000-0000-4000-%04d-%012d', 8000 + j, b.rowid), b.id, b.store_id, 'Product', "
                    "'1', b.grand_total / 3, 0, b.grand_total / 3 FROM bills b, k WHERE b.store_id = ?",
                    {store});
        // One payment for the full amount of each bill, with the method chosen by the remainder of
        // the rowid, so the three methods are spread about evenly.
        backend.sql("INSERT INTO payments (id, bill_id, store_id, method, amount, metadata) "
                    "SELECT printf('22000000-0000-4000-8000-%012d', rowid), id, store_id, "
                    "CASE rowid % 3 WHEN 0 THEN 'Cash' WHEN 1 THEN 'Card' ELSE 'UPI' END, grand_total, '{}' "
                    "FROM bills WHERE store_id = ?",
                    {store});
        // One bill of 50 lines for the reprint.
        backend.sql("INSERT INTO bills (id, store_id, invoice_number, grand_total, total_tax, subtotal, created_at, "
                    "metadata, transaction_type, is_deleted) VALUES (?, ?, 'INV-LONG', 500.0, 0, 500.0, "
                    "'2026-03-05T10:15:00.000+00:00', '{\"bill_date\": \"2026-03-05T10:15:00.000+05:30\"}', 'sale', 0)",
                    {longBillId, store});
        // Fifty lines of 10.0 add up to the 500.0 stored on the bill and paid below.
        backend.sql("WITH RECURSIVE k(j) AS (SELECT 0 UNION ALL SELECT j + 1 FROM k WHERE j < 49) "
                    "INSERT INTO bill_line_items (id, bill_id, store_id, product_name, quantity, unit_price, tax, total, "
                    "metadata) SELECT printf('33000000-0000-4000-8000-%012d', j), ?, ?, 'Product ' || j, '1', 10.0, 0, "
                    "10.0, '{\"unit\": \"qty\"}' FROM k",
                    {longBillId, store});
        backend.sql("INSERT INTO payments (id, bill_id, store_id, method, amount, metadata) VALUES "
                    "('44000000-0000-4000-8000-000000000001', ?, ?, 'Cash', 500.0, '{}')",
                    {longBillId, store});

        // The key store keeps its files in this object's temporary folder and is installed before
        // the session is set and the store id saved.
        installSecureStore(
            std::make_shared<EncryptedFileStore>(storeFolder.path(), EncryptedFileStore::KeyLocation::FileOnly));
        // Sets up the global client that listPage later fetches with instance(). The two awaited
        // calls finish before the constructor returns, so no benchmark starts without a session or
        // a store id.
        auto &client = BackendClient::initialize(backend.url().toString(), backend.anonKey());
        orvek::test::awaitTask(client.auth().setSession(QString::fromStdString(shop.refreshToken)));
        orvek::test::awaitTask(SecureStorage::saveStoreId(QString::fromStdString(store)));
    }

    // The destructor body runs before the members are destroyed, so the key store is uninstalled
    // while its temporary folder still exists.
    ~BusyStore() { installSecureStore(nullptr); }
};

// Hands out the owning pointer itself, by reference, so that main can empty it without building
// the store first.
std::unique_ptr<BusyStore> &busy()
{
    static std::unique_ptr<BusyStore> store;
    return store;
}

// Seeding happens on the first call only. It has to run inside a benchmark, after the application
// object has been made.
BusyStore &busyStore()
{
    if (!busy())
        busy() = std::make_unique<BusyStore>();
    return *busy();
}

// A page as the list shows it; each repetition starts a visit with empty caches.
void listPage(benchmark::State &state, int offset, const char *search)
{
    // Called for its effect: it seeds the data and initializes the global client before the timed
    // loop asks for it.
    busyStore();
    for (auto _ : state) {
        BillsController controller(BackendClient::instance());
        controller.setSearchQuery(QString::fromLatin1(search));
        const QVariantList rows = orvek::test::awaitTask(controller.fetchPage(offset));
        // An empty search must return rows and a non-empty one must return none. For "" the right
        // side is false, so an empty page is an error; for "no such bill" it is true, so any row
        // is an error.
        if (rows.isEmpty() != (search[0] != '\0'))
            state.SkipWithError("unexpected page");
    }
}
BENCHMARK_CAPTURE(listPage, first, 0, "")->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
// With the 50-line bill the store holds 100,001 bills, so this page starts about halfway down the
// list.
BENCHMARK_CAPTURE(listPage, offset50000, 50000, "")->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(listPage, searchNothing, 0, "no such bill")->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// Sends the request directly through the test HTTP client, not the app's client, so the time
// covers the round trip and the rendering without any controller work.
void reprintLongBill(benchmark::State &state)
{
    auto &store = busyStore();
    for (auto _ : state) {
        const auto answer = store.http->post("/functions/v1/render_bill_by_id", json{{"bill_id", store.longBillId}});
        if (answer.status != 200)
            state.SkipWithError("render failed");
    }
}
BENCHMARK(reprintLongBill)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

} // namespace

// Resets through busy() and not busyStore(): if a filter left out every benchmark, nothing is
// seeded just to be released.
int main(int argc, char **argv)
{
    return orvek::bench::runGuiBenchmarks(argc, argv, [] { busy().reset(); });
}
