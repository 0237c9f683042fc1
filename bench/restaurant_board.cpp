// The table board: fitting a large floor into the canvas, and eight terminals
// opening and freeing twenty tables as fast as they can, each open a claim that
// names the owner it expects. After the run no table may have had two owners;
// the opens per second are printed.
#include "restaurant/models/floor_layout.h"
#include "restaurant/models/table_size_class.h"
#include "support/test_backend.h"

#include "json/ordered_json.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

using namespace orvek;
using namespace orvek::test;
using json = nlohmann::ordered_json;

namespace {

// Times one computeFloorLayout call on a fixed plan of 500 tiles. The plan is built before the
// timed loop, so its cost stays out of the result.
void computeLayoutOf500Tables(benchmark::State &state)
{
    QList<QRectF> plan;
    // Lays the tiles in 25 columns, 110 apart, and 20 rows, 100 apart. The integer division picks
    // the row: i = 26 gives column 1, row 1, so (110, 100). The last tile starts at (2640, 1900),
    // well outside the 1280 by 700 canvas. Sizes cycle through arguments 2 to 11.
    for (int i = 0; i < 500; ++i)
        plan.append(QRectF(QPointF((i % 25) * 110.0, (i / 25) * 100.0), tableTileSize(2 + i % 10)));
    for (auto _ : state)
        benchmark::DoNotOptimize(computeFloorLayout(QSizeF(1280, 700), plan));
}
BENCHMARK(computeLayoutOf500Tables)->Unit(benchmark::kMicrosecond);

// One terminal: claims a table, then frees it, over and over.
struct Terminal
{
    TestBackend::Member member;
    // One manager per terminal, so the eight don't queue behind a single manager's limit on
    // connections per host.
    std::unique_ptr<QNetworkAccessManager> network = std::make_unique<QNetworkAccessManager>();
    // Null means no request is under way; the main loop sends the next one only then.
    QNetworkReply *reply = nullptr;
    // False while claiming, true from a won claim until its release is answered.
    bool freeing = false;
    std::string table;
};

void eightTerminalsOpeningTwentyTables(benchmark::State &state)
{
    // Declared before the terminals, so it is destroyed after their network managers.
    TestBackend backend;
    const auto owner = backend.createStoreWithMember("Bench Bistro");
    std::vector<std::string> tables;
    for (int i = 0; i < 20; ++i)
        tables.push_back(backend
                             .sql("INSERT INTO restaurant_tables (id, store_id, code, status) VALUES (lower(hex("
                                  "randomblob(4))) || '-0000-4000-8000-' || lower(hex(randomblob(6))), ?, ?, 'free') "
                                  "RETURNING id",
                                  {owner.storeId, "B" + std::to_string(i)})
                             .front()["id"]
                             .get<std::string>());
    std::vector<Terminal> terminals(8);
    for (auto &terminal : terminals)
        terminal.member = backend.addMember(owner);

    // Starts the request that t.freeing calls for and overwrites t.reply, so the previous reply
    // must already be given up.
    const auto send = [&](Terminal &t, int &next) {
        QUrl url = backend.url();
        url.setPath("/rest/v1/restaurant_tables");
        json body;
        if (!t.freeing) {
            // The cursor is shared by all terminals and moves on with each claim, won or lost: the
            // first eight take indexes 0 to 7, and the 21st wraps to 0.
            t.table = tables[next++ % tables.size()];
            // The claim's condition travels in the filter: a table that already has an owner
            // matches no row.
            url.setQuery(QString::fromStdString("id=eq." + t.table + "&locked_by_member_id=is.null"));
            body = {{"status", "locked"}, {"locked_by_member_id", t.member.memberId}};
        } else {
            url.setQuery(QString::fromStdString("id=eq." + t.table + "&locked_by_member_id=eq." + t.member.memberId));
            body = {{"status", "free"}, {"locked_by_member_id", nullptr}};
        }
        QNetworkRequest request(url);
        request.setRawHeader("apikey", backend.anonKey().toUtf8());
        request.setRawHeader("Authorization", QByteArray("Bearer ") + t.member.accessToken.c_str());
        // Asks for the changed rows in the answer, which is how a won claim is told from a lost
        // one.
        request.setRawHeader("Prefer", "return=representation");
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        t.reply = t.network->sendCustomRequest(request, "PATCH", QByteArray::fromStdString(body.dump()));
    };

    for (auto _ : state) {
        long opens = 0;
        bool twoOwners = false;
        int next = 0;
        for (auto &t : terminals)
            send(t, next);
        QElapsedTimer clock;
        clock.start();
        const qint64 runMs = state.range(0);
        while (clock.elapsed() < runMs) {
            // Replies progress only while this thread runs events, so no terminal changes during
            // the pass below.
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            std::map<std::string, int> holding;
            for (auto &t : terminals) {
                if (!t.freeing && t.reply && t.reply->isFinished()) {
                    // With exceptions off, a malformed body gives a discarded value, which is no
                    // array and counts as a lost claim.
                    const json rows = json::parse(t.reply->readAll().toStdString(), nullptr, false);
                    t.reply->deleteLater();
                    t.reply = nullptr;
                    // One row means the claim won. Otherwise freeing stays false and the terminal
                    // tries the next table.
                    if (rows.is_array() && rows.size() == 1) {
                        ++opens;
                        t.freeing = true;
                    }
                } else if (t.freeing && t.reply && t.reply->isFinished()) {
                    t.reply->deleteLater();
                    t.reply = nullptr;
                    t.freeing = false;
                }
                if (t.freeing)
                    twoOwners = twoOwners || ++holding[t.table] > 1;
                if (!t.reply)
                    send(t, next);
            }
        }
        // Lets requests still under way finish after the clock stops; their opens are not counted.
        const bool settled = QTest::qWaitFor([&] {
            return std::all_of(terminals.begin(), terminals.end(),
                               [](const Terminal &t) { return !t.reply || t.reply->isFinished(); });
        }, 10000);
        if (!settled)
            state.SkipWithError("the terminals' last requests did not end");
        // Opens over milliseconds, scaled to seconds: 5,000 opens in 10,000 ms print as 500.0.
        std::printf("eight terminals, twenty tables: %.1f opens per second%s\n", opens * 1000.0 / runMs,
                    twoOwners ? ", A TABLE HAD TWO OWNERS" : ", never two owners");
        if (twoOwners)
            state.SkipWithError("a table had two owners");
        state.counters["opens_per_s"] = opens * 1000.0 / runMs;
    }
}
// The argument is the run's length in milliseconds; one iteration keeps the library from repeating
// it.
BENCHMARK(eightTerminalsOpeningTwentyTables)->Arg(10000)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    // Must exist before the benchmarks run, since their network requests need Qt's event handling.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
