// The template editor's preview and sanitiser: a 100-block bill layout previewed at
// 48 columns (target: median under 2 ms), one block changed through the editor to
// new preview lines (under 8 ms), and a schema of 10,000 row cells and 1,000 nested
// blocks sanitised (under 20 ms). The editor's sheets on a 300-block layout: Save in
// a row sheet through to refreshed tiles and preview lines (under 16 ms, one frame),
// and typing in the sheet, which touches neither the layout nor the preview.
#include "json/ordered_json.h"
#include "printers/screens/create_print_template/controllers/create_print_template_controller.h"
#include "printers/screens/create_print_template/views/create_print_template_widgets/block_edit_sheet.h"
#include "printers/screens/create_print_template/views/create_print_template_widgets/block_tiles_model.h"
#include "platform/backend_client/backend_client.h"
#include "platform/keystore/encrypted_file_store.h"
#include "platform/keystore/store_handle.h"
#include "printing/layout/layout_preview.h"
#include "printing/layout/layout_sanitizer.h"
#include "support/await_task.h"
#include "support/test_backend.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace orvek;
using Json = nlohmann::ordered_json;

namespace {

// A bill of that many blocks: texts, rows, rules, conditions, item tables and repeats.
Json billOfBlocks(size_t count)
{
    Json blocks = Json::array();
    // Each round adds five blocks and the count is checked only between rounds, so the result is
    // rounded up to a multiple of five: 100 takes 20 rounds, while 12 would give 15. The order
    // within a round matters: the benchmarks below edit block 0 as a text and block 1 as a row.
    for (int i = 0; blocks.size() < count; ++i) {
        blocks.push_back({{"type", "text"}, {"text", "{{store.name}} line " + std::to_string(i)},
                          {"style", {{"align", i % 2 ? "center" : "left"}, {"bold", i % 3 == 0}}}});
        blocks.push_back({{"type", "row"},
                          {"cols", Json::array({{{"w", 2}, {"text", "Subtotal"}}, {{"w", 1}, {"text", "{{totals.subtotal}}"}, {"align", "right"}}})}});
        blocks.push_back({{"type", "hr"}, {"weight", "normal"}});
        // Takes its rows from the "items" list in the data, which has eight entries, so the work
        // for a table block grows with that list as well as with the layout.
        blocks.push_back({{"type", "table"}, {"rowsFrom", "items"},
                          {"header", Json::array({{{"w", 5}, {"text", "Item"}}, {{"w", 2}, {"text", "Qty"}, {"align", "right"}}})},
                          {"row", Json::array({{{"w", 5}, {"text", "{{name}}"}}, {{"w", 2}, {"text", "{{qty}}"}, {"align", "right"}}})}});
        // The sample data names a customer, so the condition has a value to find.
        blocks.push_back({{"type", "if"}, {"when", "{{customer.name}}"},
                          {"then", Json::array({{{"type", "text"}, {"text", "Customer: {{customer.name}}"}}})}});
    }
    Json items = Json::array();
    for (int i = 0; i < 8; ++i)
        items.push_back({{"name", "Item " + std::to_string(i)}, {"qty", i + 1}});
    // The sample data travels inside the layout under "data". The preview benchmark reads it from
    // there through a const object, where the key has to exist.
    return {{"printer", {{"width_chars", 48}}},
            {"blocks", blocks},
            {"data", {{"store", {{"name", "Corner Cafe"}}}, {"customer", {{"name", "Asha"}}},
                      {"totals", {{"subtotal", "150.00"}}}, {"items", items}}}};
}

Json hundredBlockBill()
{
    return billOfBlocks(100);
}

void PreviewHundredBlockBill(benchmark::State &state)
{
    const Json layout = hundredBlockBill();
    // The layout is built once and only read in the loop, so each pass renders the same input. The
    // 48 matches the width_chars of the sample printer.
    for (auto _ : state)
        benchmark::DoNotOptimize(printing::layout::renderPreviewStyled(layout, layout["data"], 48));
}
BENCHMARK(PreviewHundredBlockBill)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

struct EditorShop
{
    // Signs a client in to a store of its own, because the editor's template service needs a
    // client. The sign-in is awaited, so it is complete before an editor is made.
    EditorShop()
    {
        installSecureStore(std::make_shared<EncryptedFileStore>(keys.path(), EncryptedFileStore::KeyLocation::FileOnly));
        member = backend.createStoreWithMember("Cafe");
        client = &BackendClient::initialize(backend.url().toString(), backend.anonKey());
        test::awaitTask(client->auth().setSession(QString::fromStdString(member.refreshToken)));
    }

    // Declared before the backend, so the folder is removed only after the backend has been
    // destroyed.
    QTemporaryDir keys;
    test::TestBackend backend;
    test::TestBackend::Member member;
    BackendClient *client = nullptr;
};

// Shared by the three editor benchmarks and built by whichever runs first. The preview and
// sanitiser benchmarks do not touch it, so running only those starts no backend.
std::unique_ptr<EditorShop> sharedEditorShop;

void UpdateBlockToPreview(benchmark::State &state)
{
    if (!sharedEditorShop)
        sharedEditorShop = std::make_unique<EditorShop>();
    PrintTemplateModel record;
    record.overrides = hundredBlockBill();
    CreatePrintTemplateController editor(PrintTemplateService(*sharedEditorShop->client), QVariant::fromValue(record), 0);
    editor.onInit();
    int round = 0;
    for (auto _ : state) {
        Json block = editor.getBlocks()[0];
        // The counter makes each text different from the one before, so no update repeats what the
        // layout already holds.
        block["text"] = "changed " + std::to_string(++round);
        editor.updateBlock(0, block);
        benchmark::DoNotOptimize(editor.preview()->lines().size());
    }
}
BENCHMARK(UpdateBlockToPreview)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// 10,000 row cells, and 1,000 blocks nested ten levels deep (100 at each level).
Json largeSchema()
{
    // The cells all go into a single row block, which ends up at the innermost level of the
    // nesting below.
    Json cells = Json::array();
    for (int i = 0; i < 10000; ++i)
        cells.push_back({{"w", i % 4 + 1}, {"text", "cell " + std::to_string(i)}, {"align", "RIGHT"}});
    Json level = Json::array({{{"type", "row"}, {"cols", cells}}});
    // Builds from the inside out. Each pass puts 99 texts beside one condition that wraps
    // everything made so far, so ten passes give 10 x 100 = 1,000 blocks around the row.
    for (int depth = 0; depth < 10; ++depth) {
        Json then = Json::array();
        for (int i = 0; i < 99; ++i)
            then.push_back({{"type", "text"}, {"text", "t"}, {"align", "center"}});
        // This copies the level, cells included, which is why the move on the line below it may
        // replace the old value. The copying happens before any timing.
        then.push_back({{"type", "if"}, {"when", "x"}, {"then", level}});
        level = std::move(then);
    }
    // The outermost block is a single object and not a list, and it adds one more level around the
    // ten.
    return {{"type", "if"}, {"when", "{{flag}}"}, {"then", level}};
}

void SanitiseLargeSchema(benchmark::State &state)
{
    const Json schema = largeSchema();
    for (auto _ : state)
        benchmark::DoNotOptimize(printing::layout::sanitizeBlockSchema(schema));
}
BENCHMARK(SanitiseLargeSchema)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The row sheet of block 1 on a 300-block layout, with the editor's tiles following it.
struct SheetOnLargeLayout
{
    // Reads the shared shop without creating it, so a benchmark must have built that before it
    // makes one of these. The editor is initialised before the tiles and the sheet are attached to
    // it.
    SheetOnLargeLayout()
        : editor(PrintTemplateService(*sharedEditorShop->client), QVariant::fromValue(largeRecord()), 0)
    {
        editor.onInit();
        tiles.setController(&editor);
        sheet.setController(&editor);
    }

    // Static because it runs in the initialiser list, before any member exists.
    static PrintTemplateModel largeRecord()
    {
        PrintTemplateModel record;
        record.overrides = billOfBlocks(300);
        return record;
    }

    // Declared first so that it is destroyed last: the tiles and the sheet are both given a
    // pointer to it.
    CreatePrintTemplateController editor;
    BlockTilesModel tiles;
    BlockEditSheet sheet;
};

void SheetSaveToTilesAndPreview(benchmark::State &state)
{
    if (!sharedEditorShop)
        sharedEditorShop = std::make_unique<EditorShop>();
    SheetOnLargeLayout shop;
    int round = 0;
    for (auto _ : state) {
        // Opening the sheet and typing the new value are left out of the time. What is measured is
        // the save, then reading the tiles and the preview lines.
        state.PauseTiming();
        shop.sheet.open(1);
        shop.sheet.columns()->setValueText(0, QStringLiteral("Subtotal %1").arg(++round));
        state.ResumeTiming();
        shop.sheet.save();
        benchmark::DoNotOptimize(shop.tiles.tiles().size());
        benchmark::DoNotOptimize(shop.editor.preview()->lines().size());
    }
    // The counter still holds the number of the last save, so the first cell of tile 1 must end
    // with it, as in "Subtotal 7" after seven rounds. Without this check, tiles that never
    // refreshed would pass as a fast result.
    if (!shop.tiles.tiles()[1].cells.front().label.endsWith(QString::number(round)))
        state.SkipWithError("the tile did not follow the save");
}
BENCHMARK(SheetSaveToTilesAndPreview)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void TypingInASheet(benchmark::State &state)
{
    if (!sharedEditorShop)
        sharedEditorShop = std::make_unique<EditorShop>();
    SheetOnLargeLayout shop;
    shop.sheet.open(1);
    // Taken after the sheet is opened, so the comparison at the end sees only what typing changed.
    const int revision = shop.editor.layoutRevision();
    const auto preview = shop.editor.preview()->lines();
    QString typed;
    for (auto _ : state) {
        // The text grows by one letter per iteration and is never cleared within a run, so later
        // keystrokes carry longer strings than the first ones.
        typed += QLatin1Char('x');
        shop.sheet.columns()->setValueText(0, typed);
        shop.sheet.setValue(QStringLiteral("text"), typed);
    }
    // Compared once after the loop, to keep the cost of comparing all the preview lines out of the
    // timing.
    if (shop.editor.layoutRevision() != revision || shop.editor.preview()->lines() != preview)
        state.SkipWithError("typing reached the layout");
}
BENCHMARK(TypingInASheet)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Released by hand while the application object still exists. Left to static destruction, the
    // backend would go only after main had returned and the application object was gone.
    sharedEditorShop.reset();
    installSecureStore(nullptr);
    return 0;
}
