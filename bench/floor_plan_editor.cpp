// The floor plan editor: one pointer move of a drag on a floor of 300 tables
// (the move, the canvas re-fitted, one frame drawn; median under 2 ms), and the
// Save of 100 moved tables to a backend on loopback (under 1 s).
#include "bench_main.h"

#include "restaurant/controllers/restaurant_data_controller.h"
#include "core/storages/secure_storage.h"
#include "restaurant/screens/floor_plan/controllers/floor_plan_controller.h"
#include "platform/backend_client/backend_client.h"
#include "platform/keystore/encrypted_file_store.h"
#include "platform/keystore/store_handle.h"
#include "support/await_task.h"
#include "support/orvek_qml_plugin.h"
#include "support/qml_view_host.h"
#include "support/test_backend.h"

#include "json/ordered_json.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace orvek;
using namespace orvek::test;

namespace {

// A store with one floor of `count` tables, signed in; the editor opened on it.
struct FloorPlanBench
{
    explicit FloorPlanBench(int count)
    {
        // The store keeps its data in the temporary folder, which is a member and so outlives the
        // store's use: the destructor uninstalls it before the folder is removed.
        installSecureStore(std::make_shared<EncryptedFileStore>(folder.path(), EncryptedFileStore::KeyLocation::FileOnly));
        member = backend.createStoreWithMember("Bench Bistro");
        client = &BackendClient::initialize(backend.url().toString(), backend.anonKey());
        awaitTask(client->auth().setSession(QString::fromStdString(member.refreshToken)));
        awaitTask(SecureStorage::saveStoreId(QString::fromStdString(member.storeId)));
        // The id is put together in SQL in the shape of a UUID: 8 hex digits, the fixed middle of
        // 16 characters, then 12 hex digits, 36 in all. RETURNING hands it back for the table rows
        // below.
        floorId = backend
                      .sql("INSERT INTO restaurant_floors (id, store_id, name) VALUES (lower(hex(randomblob(4))) || "
                           "'-0000-4000-8000-' || lower(hex(randomblob(6))), ?, 'Hall') RETURNING id",
                           {member.storeId})
                      .front()["id"]
                      .get<std::string>();
        // Lays the tables out in rows of 20, 130 apart across and 110 down. Table 150 lands in
        // column 10 of row 7, at x 1300 and y 770, with 2 + 150 % 9 = 8 seats.
        for (int i = 0; i < count; ++i)
            backend.sql("INSERT INTO restaurant_tables (id, store_id, floor_id, code, label, seat_count, x, y) VALUES "
                        "(lower(hex(randomblob(4))) || '-0000-4000-8000-' || lower(hex(randomblob(6))), ?, ?, ?, ?, ?, ?, ?)",
                        {member.storeId, floorId, "T" + std::to_string(i), "T" + std::to_string(i), 2 + i % 9,
                         (i % 20) * 130, (i / 20) * 110});
        store = std::make_unique<RestaurantDataController>(*client);
        RestaurantScreenOptions options;
        options.client = client;
        options.store = store.get();
        // The editor runs without the application's shell around it: every permission is granted,
        // there are no route arguments, and closing the route does nothing.
        options.allows = [](const QString &) { return true; };
        options.routeArguments = [] { return QVariant(); };
        options.closeRoute = [](QVariant) {};
        editor = std::make_unique<FloorPlanController>(std::move(options));
        awaitTask(editor->fetchFloors());
        // The table rows are waited for separately from the floors. The row count is checked as
        // well, because a loading flag that is down could also mean that loading has not begun.
        QTest::qWaitFor([this] { return !store->isTableLoading() && store->tables()->rowCount() > 0; }, 20000);
    }
    // The editor was given a raw pointer to the data controller, so it goes first. The members
    // left, backend and folder among them, are destroyed after this body.
    ~FloorPlanBench()
    {
        editor.reset();
        store.reset();
        installSecureStore(nullptr);
    }

    QTemporaryDir folder;
    TestBackend backend;
    TestBackend::Member member;
    // Not owned: it points at the client that initialize returns by reference.
    BackendClient *client = nullptr;
    std::string floorId;
    std::unique_ptr<RestaurantDataController> store;
    std::unique_ptr<FloorPlanController> editor;
};

void onePointerMoveOf300Tables(benchmark::State &state)
{
    FloorPlanBench bench(300);
    // Declared after the bench so that it is destroyed first, while the controller its view shows
    // still exists.
    QmlViewHost host;
    host.window.resize(1280, 800);
    if (!host.show(QStringLiteral("restaurant/screens/floor_plan/views/FloorPlanView.qml"),
                   {{QStringLiteral("controller"), QVariant::fromValue(bench.editor.get())}})) {
        state.SkipWithError(host.error.toUtf8().constData());
        return;
    }
    // Lets the first layout and drawing of the view finish outside the timed loop.
    host.settle();
    const QString dragged = bench.store->tables()->tables().at(150).idText();
    // Steps 0 to 49 move the table by +3 each, up to 150 away, and steps 50 to 99 bring it back to
    // where it started.
    int step = 0;
    for (auto _ : state) {
        // Back and forth, so the plan keeps its size.
        const double delta = (step++ / 50) % 2 == 0 ? 3.0 : -3.0;
        bench.editor->moveTable(dragged, delta, delta);
        host.settle();
    }
    // The drag stays open over all iterations and is ended once, untimed, so the figure holds
    // pointer moves only.
    bench.editor->endMove(dragged);
}
BENCHMARK(onePointerMoveOf300Tables)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void saveOf100MovedTables(benchmark::State &state)
{
    FloorPlanBench bench(100);
    for (auto _ : state) {
        // Moves every table before each save, so each round has 100 changed tables to write. These
        // moves are inside the timed part along with the save.
        for (const TablesModel &table : bench.store->tables()->tables())
            bench.editor->moveTable(table.idText(), 1, 1);
        auto save = bench.editor->saveLayout();
        awaitTask(std::move(save));
        // A save that leaves changes behind did not do the work being measured, so its time must
        // not be reported as a result.
        if (bench.editor->hasUnsavedChanges())
            state.SkipWithError("the save left changes unsaved");
    }
}
// With a fixed count the function runs once, so the store and its tables are set up a single time
// and the figure is the mean of five saves.
BENCHMARK(saveOf100MovedTables)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    // Nothing has to be released before exit here, since each benchmark owns its fixture as a
    // local.
    return orvek::bench::runGuiBenchmarks(argc, argv);
}
