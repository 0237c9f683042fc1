// The cash close on a busy day, end to end on loopback: 100,000 bills with one
// or two payments each in one open sequence. The main menu reads the summary
// after every sale; an X report is recorded, assembled and rendered; a purge
// clears 100,000 bills of closed sequences, once with ids that sort as the bills
// were made and once with random ids, lines and stored answers, as a shop's rows
// are, while another terminal reads and writes; and once more beside 100,000 bills
// of the open sequence that it keeps.
#include "platform/backend_client/backend_client.h"
#include "support/await_task.h"
#include "support/cash_seed.h"
#include "support/test_backend.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

using namespace orvek;

namespace {

constexpr int kBills = 100000;

// How the bills' rows are made up.
enum class Rows
{
    // Ids that sort as the bills were made, no lines.
    Ordered,
    // Random ids as a shop's are, one or two lines a bill, and the answer each
    // bill's request got, kept against a repeat of it.
    AsAShopHasThem,
};

// Bills of the sequence: every third paid in cash and card, the others in cash;
// every tenth a refund.
void seedBusyDay(test::TestBackend &backend, const std::string &storeId, const std::string &sequenceId,
                 Rows rows = Rows::Ordered)
{
    const bool ordered = rows == Rows::Ordered;
    const std::string id = ordered ? "printf('%s-%07d', ?, i)" : "lower(hex(randomblob(16)) || ?)";
    backend.sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                "INSERT INTO bills (id, store_id, sequence_id, transaction_type, grand_total, created_at, invoice_number) "
                "SELECT " + id + ", ?, ?, CASE WHEN i % 10 = 0 THEN 'refund' ELSE 'sale' END, "
                "(i % 97) + 0.25, '2026-03-05T10:00:00.000+00:00', printf('%s-%07d', ?, i) FROM n",
                {kBills, ordered ? sequenceId : std::string(), storeId, sequenceId, sequenceId});
    const std::string cash = nlohmann::ordered_json{{"method_id", test::kCashMethod}, {"method_code", "cash"}}.dump();
    const std::string card = nlohmann::ordered_json{{"method_id", test::kCardMethod}, {"method_code", "card"}}.dump();
    backend.sql("INSERT INTO payments (id, bill_id, store_id, method, amount, metadata, created_at, method_id, "
                "method_code) SELECT id || '-c', id, store_id, 'Cash', "
                "CASE WHEN rowid % 3 = 0 THEN 0.25 ELSE grand_total END, ?, created_at, ?, 'cash' "
                "FROM bills WHERE sequence_id = ?",
                {cash, test::kCashMethod, sequenceId});
    backend.sql("INSERT INTO payments (id, bill_id, store_id, method, amount, metadata, created_at, method_id, "
                "method_code) SELECT id || '-k', id, store_id, 'Card', grand_total - 0.25, ?, created_at, ?, 'card' "
                "FROM bills WHERE sequence_id = ? AND rowid % 3 = 0",
                {card, test::kCardMethod, sequenceId});
    if (ordered)
        return;
    for (const int everyNth : {1, 2})
        backend.sql("INSERT INTO bill_line_items (id, bill_id, store_id, product_id, product_name, quantity, unit_price, "
                    "tax, total, created_at) SELECT lower(hex(randomblob(16))), id, store_id, 'p-' || (rowid % 50), "
                    "'Product ' || (rowid % 50), 1, grand_total, 0, grand_total, created_at FROM bills "
                    "WHERE sequence_id = ? AND rowid % ? = 0",
                    {sequenceId, everyNth});
    // An answer as a bill saved without printing gets it.
    backend.sql("INSERT INTO bill_requests (store_id, idempotency_key, bill_id, answer, created_at, request_hash) "
                "SELECT store_id, lower(hex(randomblob(16))), id, json_object('ok', json('true'), 'result', "
                "json_object('mode', 'save', 'totals', json_object('paid', grand_total, 'subtotal', grand_total, "
                "'tax_total', 0, 'grand_total', grand_total, 'discount_total', 0), 'bill_id', id, 'drawer_id', "
                "lower(hex(randomblob(16))), 'sequence_id', sequence_id, 'sequence_no', rowid, 'invoice_no_seq', rowid, "
                "'invoice_number', invoice_number), 'print_mode', json('[]'), 'printer', json_object('kind', 'escpos', "
                "'version', 2)), created_at, lower(hex(randomblob(32))) FROM bills WHERE sequence_id = ?",
                {sequenceId});
}

struct BusyShop
{
    explicit BusyShop(Rows rows = Rows::Ordered)
    {
        member = backend.createStoreWithMember("Bench Shop");
        test::setUpStoreForCash(backend, member.storeId);
        client = std::make_unique<BackendClient>(backend.url().toString(), backend.anonKey());
        test::awaitTask(client->auth().setSession(QString::fromStdString(member.refreshToken)));
        sequenceId = summary()["sequence_id"].get<std::string>();
        seedBusyDay(backend, member.storeId, sequenceId, rows);
    }

    Json summary()
    {
        return test::awaitTask(client->rpc(QStringLiteral("rpc_cash_sequence_summary"), Json{{"p_sequence_id", nullptr}}));
    }

    test::TestBackend backend;
    test::TestBackend::Member member;
    std::unique_ptr<BackendClient> client;
    std::string sequenceId;
};

std::unique_ptr<BusyShop> sharedShop;

BusyShop &shop()
{
    if (!sharedShop)
        sharedShop = std::make_unique<BusyShop>();
    return *sharedShop;
}

void SummaryOfABusySequence(benchmark::State &state)
{
    BusyShop &s = shop();
    for (auto _ : state) {
        const Json answer = s.summary();
        if (answer["totals"]["sales"]["count"] != kBills - kBills / 10)
            state.SkipWithError("unexpected sales count");
    }
}
BENCHMARK(SummaryOfABusySequence)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void XReportRecordPayloadRender(benchmark::State &state)
{
    BusyShop &s = shop();
    const Json identifiers{{"sequence_id", s.sequenceId}};
    for (auto _ : state) {
        test::awaitTask(s.client->rpc(QStringLiteral("rpc_cash_x_report"), Json{{"p_sequence_id", s.sequenceId}}));
        const Json payload = test::awaitTask(s.client->rpc(
            QStringLiteral("api_get_print_payload"),
            Json{{"p_store_id", s.member.storeId}, {"p_kind", "xreport"}, {"p_identifiers", identifiers.dump()}}));
        const auto rendered = test::awaitTask(s.client->functions().invoke(QStringLiteral("render_print_v2"), payload));
        if (rendered.status != 200)
            state.SkipWithError("render failed");
    }
}
BENCHMARK(XReportRecordPayloadRender)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The counters also give how long another terminal waited meanwhile: for the
// longest of the reads it kept making (payment methods, as a till reads them),
// and for one write (an order number) sent just after the purge.
// The second argument is how many bills of the open sequence (made after the close)
// the purge must keep.
void PurgeOfClosedSequences(benchmark::State &state)
{
    const bool keepsABusyDay = state.range(1) != 0;
    double nextWriteMs = 0;
    qint64 longestReadMs = 0;
    qint64 writeWaitMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<BusyShop>(static_cast<Rows>(state.range(0)));
        // The seeding's log is copied back now, not by the backend's writer after
        // the close: that would be timed with the purge.
        s->backend.sql("PRAGMA wal_checkpoint(TRUNCATE)");
        test::awaitTask(s->client->rpc(QStringLiteral("rpc_cash_close_v2"),
                                       Json{{"p_sequence_id", s->sequenceId}, {"p_declared_methods", Json::array()}}));
        std::string keptSequence;
        if (keepsABusyDay) {
            keptSequence = s->summary()["sequence_id"].get<std::string>();
            seedBusyDay(s->backend, s->member.storeId, keptSequence, static_cast<Rows>(state.range(0)));
            s->backend.sql("PRAGMA wal_checkpoint(TRUNCATE)");
        }
        const Json methods{{"p_store_id", s->member.storeId}};
        state.ResumeTiming();
        QElapsedTimer sincePurge;
        sincePurge.start();
        auto purge = s->client->rpc(QStringLiteral("rpc_purge_transactions"), Json{{"p_dry_run", false}});
        auto write = s->client->rpc(QStringLiteral("rpc_next_doc_number"), Json{{"p_kind", "order"}});
        qint64 writeAnsweredMs = -1;
        while (!purge.isReady() || writeAnsweredMs < 0) {
            QElapsedTimer read;
            read.start();
            test::awaitTask(s->client->rpc(QStringLiteral("get_store_sale_payment_methods"), methods));
            longestReadMs = std::max(longestReadMs, read.elapsed());
            if (writeAnsweredMs < 0 && write.isReady())
                writeAnsweredMs = sincePurge.elapsed();
        }
        const Json answer = test::awaitTask(std::move(purge));
        state.PauseTiming();
        writeWaitMs = std::max(writeWaitMs, writeAnsweredMs);
        if (answer.value("bills", 0) != kBills)
            state.SkipWithError("not every bill was purged");
        // After answering, the writer copies the purge's log back into the file:
        // the next write (a purge that finds nothing) waits for that, shown apart.
        QElapsedTimer nextWrite;
        nextWrite.start();
        const Json nothingLeft = test::awaitTask(s->client->rpc(QStringLiteral("rpc_purge_transactions"), Json{{"p_dry_run", false}}));
        nextWriteMs += static_cast<double>(nextWrite.elapsed());
        if (!nothingLeft.is_null())
            state.SkipWithError("a second purge found bills");
        if (keepsABusyDay
            && s->backend.sql("SELECT count(*) AS n FROM bills WHERE sequence_id = ?", {keptSequence})[0]["n"] != kBills)
            state.SkipWithError("the open sequence's bills were not all kept");
        // Stopping the backend and removing its files is no part of the purge.
        s.reset();
        state.ResumeTiming();
    }
    state.counters["next_write_ms"] = nextWriteMs / static_cast<double>(state.iterations());
    state.counters["longest_read_ms"] = static_cast<double>(longestReadMs);
    state.counters["write_answered_ms"] = static_cast<double>(writeWaitMs);
}
BENCHMARK(PurgeOfClosedSequences)
    ->ArgNames({"shop_like_rows", "kept"})
    ->Args({static_cast<int>(Rows::Ordered), 0})
    ->Args({static_cast<int>(Rows::AsAShopHasThem), 0})
    ->Args({static_cast<int>(Rows::AsAShopHasThem), kBills})
    ->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sharedShop.reset(); // the backend's thread ends while the application object lives
    return 0;
}
