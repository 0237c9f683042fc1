// How long another terminal waits for a small read while long work runs on the
// backend: a sign-in among thirty members whose PINs predate lookup keys (every
// hash checked, at the shop's Argon2id cost), a write of 10,000 customers, and
// a 5 MiB product import. Each iteration starts the long request, then reads
// from another terminal, one read after another, until the long request is
// answered. The counters give the reads' median and 99th percentile and how
// many reads went by; the time is the long request's.
#include "backend/auth/pin_attempts.h"
#include "support/signin_seed.h"
#include "support/test_backend.h"
#include "support/test_http.h"

#include "bench_main.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using namespace orvek::test;
using Json = nlohmann::ordered_json;

namespace {

// Shared by the owner's account and the sign-in request's mobile_number; the two must agree for
// the PIN to be looked for in this shop.
constexpr auto kPhone = "+919812360000";

// What a benchmark sends as its long request. The path is appended to the backend's URL as it
// stands, so it begins with a slash; the body is posted as JSON.
struct LongRequest
{
    QString path;
    QByteArray body;
};

struct Shop
{
    TestBackend backend;
    TestBackend::Member owner;
    std::string lastPin;

    Shop()
    {
        // Set before any PIN is used. With a million attempts a second allowed in each group, the
        // repeated sign-ins are measured rather than refused by the throttle.
        orvek::backend::auth::setPinThrottlePolicy({.newTerminals = {1'000'000, std::chrono::seconds(1)},
                                                    .knownTerminal = {1'000'000, std::chrono::seconds(1)},
                                                    .newTerminalsPerCaller = {1'000'000, std::chrono::seconds(1)}});
        owner = backend.createStoreWithMember("Busy Shop", kPhone);
        setMemberPin(backend, owner, "100000");
        auto http = backend.clientFor(owner);
        const std::string role = makeRole(backend, owner.storeId, {"pos.sale"});
        // With the owner this makes thirty members. Steps of 11 keep the PINs distinct, from
        // 100011 for the first to 100319 for the twenty-ninth, and lastPin ends as that last one,
        // which the sign-in benchmark sends.
        for (int i = 1; i < 30; ++i) {
            lastPin = std::to_string(100000 + i * 11);
            http->post("/rest/v1/rpc/create_store_member",
                       {{"p_display_name", "Member " + std::to_string(i)}, {"p_store_role_id", role}, {"p_pin", lastPin}});
        }
        // The rows the other terminal reads. They are named Shelf so that the import benchmark's
        // clean-up, which deletes names beginning with Product, leaves them in place.
        for (int i = 0; i < 200; ++i)
            backend.sql("INSERT INTO products (id, store_id, name, price) VALUES (lower(hex(randomblob(4))) || "
                        "'-0000-4000-8000-' || lower(hex(randomblob(6))), ?, ?, 1)",
                        {owner.storeId, "Shelf " + std::to_string(i)});
    }
};

std::unique_ptr<Shop> sharedShop;

Shop &shop()
{
    if (!sharedShop)
        sharedShop = std::make_unique<Shop>();
    return *sharedShop;
}

// Nearest rank on a sorted copy, without interpolation. For 11 values, p = 0.5 gives 5.5, cut to
// index 5, the sixth value; p = 0.99 gives 10.4, index 10, the largest. Four values at 0.5 give
// index 2, the upper of the middle pair. The empty case must return first, as size() - 1 would
// wrap round.
double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[at];
}

// Runs prepare and then request before every long request, so each iteration starts from the same
// state and a body built after it.
void readsBeside(benchmark::State &state, const std::function<void(Shop &)> &prepare,
                 const std::function<LongRequest(Shop &)> &request)
{
    Shop &s = shop();
    auto otherTerminal = s.backend.clientFor(s.owner);
    QNetworkAccessManager network;
    std::vector<double> readMs;
    for (auto _ : state) {
        // Resetting the tables and building the body, up to 5 MiB, stay off the clock.
        state.PauseTiming();
        prepare(s);
        const LongRequest work = request(s);
        QNetworkRequest sent(QUrl(s.backend.url().toString() + work.path));
        sent.setRawHeader("apikey", s.backend.anonKey().toUtf8());
        sent.setRawHeader("Authorization", "Bearer " + QByteArray::fromStdString(s.owner.accessToken));
        sent.setRawHeader("Content-Type", "application/json");
        state.ResumeTiming();
        // post returns at once and the request proceeds through the event loop. The reply is
        // deleted at the end of the iteration, before the manager that made it.
        std::unique_ptr<QNetworkReply> reply(network.post(sent, work.body));
        // Tested only between reads, so the iteration's time runs on to the end of the read during
        // which the answer arrived.
        while (!reply->isFinished()) {
            QElapsedTimer read;
            read.start();
            const auto answer = otherTerminal->get("/rest/v1/products?select=id,name&limit=20");
            readMs.push_back(double(read.nsecsElapsed()) / 1e6);
            if (answer.status != 200)
                state.SkipWithError("a read failed");
            // Lets Qt deliver what has arrived for the long request; isFinished changes only as
            // its events are handled.
            QCoreApplication::processEvents();
        }
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() >= 300)
            state.SkipWithError("the long request failed");
    }
    // Reads from all iterations are pooled, so a percentile describes the whole run and is not a
    // mean of per-iteration figures.
    state.counters["read_median_ms"] = percentile(readMs, 0.5);
    state.counters["read_p99_ms"] = percentile(readMs, 0.99);
    state.counters["reads"] = double(readMs.size());
}

void readsBesideSignIn(benchmark::State &state)
{
    // The lookup keys are cleared before each iteration, not once, so a key stored by an earlier
    // sign-in cannot shorten the next.
    readsBeside(
        state, [](Shop &s) { s.backend.sql("UPDATE store_members SET pin_lookup = NULL"); },
        [](Shop &s) {
            return LongRequest{"/functions/v1/login_with_pin",
                               QByteArray::fromStdString(Json{{"mobile_number", kPhone}, {"pin", s.lastPin}}.dump())};
        });
}
BENCHMARK(readsBesideSignIn)->Iterations(3)->Unit(benchmark::kMillisecond);

void readsBesideLargeWrite(benchmark::State &state)
{
    // Emptying the table each time keeps the second and third writes from landing on top of 10,000
    // or 20,000 earlier customers.
    readsBeside(
        state, [](Shop &s) { s.backend.sql("DELETE FROM customers"); },
        [](Shop &) {
            Json rows = Json::array();
            for (int i = 0; i < 10000; ++i)
                rows.push_back({{"name", "Customer " + std::to_string(i)}});
            return LongRequest{"/rest/v1/customers", QByteArray::fromStdString(rows.dump())};
        });
}
BENCHMARK(readsBesideLargeWrite)->Iterations(3)->Unit(benchmark::kMillisecond);

void readsBesideImport(benchmark::State &state)
{
    // Removes the previous import's products, if any, and keeps the Shelf rows being read.
    readsBeside(
        state, [](Shop &s) { s.backend.sql("DELETE FROM products WHERE name LIKE 'Product %'"); },
        [](Shop &s) {
            std::string csv = "Category,Barcode,SKU,Product Name,Tax,Price\n";
            // Stops at the first row that reaches 5 MiB less 1,024 bytes; a row is far shorter
            // than that margin, so the CSV stays under 5 MiB. Row 1 reads Category
            // 1,700001,SKU1,Product 1,5%,2.50, and row % 20 spreads the rows over twenty
            // categories.
            for (int row = 1; csv.size() < 5u * 1024 * 1024 - 1024; ++row)
                csv += "Category " + std::to_string(row % 20) + "," + std::to_string(700000 + row) + ",SKU"
                       + std::to_string(row) + ",Product " + std::to_string(row) + ",5%,2.50\n";
            return LongRequest{"/functions/v1/bulk-product-import",
                               QByteArray::fromStdString(Json{{"store_id", s.owner.storeId}, {"csv", csv}}.dump())};
        });
}
BENCHMARK(readsBesideImport)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The callback gives the runner the shop to drop, so its backend need not wait for static
    // destruction.
    return orvek::bench::runCoreBenchmarks(argc, argv, [] { sharedShop.reset(); });
}
