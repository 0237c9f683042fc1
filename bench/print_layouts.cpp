// The template editor's preview and sanitiser: a 100-block bill layout previewed at
// 48 columns (target: median under 2 ms), one block changed through the editor to
// new preview lines (under 8 ms), and a schema of 10,000 row cells and 1,000 nested
// blocks sanitised (under 20 ms).
#include "json/ordered_json.h"
#include "modules/create_print_template/controllers/create_print_template_controller.h"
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

// A bill of 100 blocks: texts, rows, rules, conditions, item tables and repeats.
Json hundredBlockBill()
{
    Json blocks = Json::array();
    for (int i = 0; blocks.size() < 100; ++i) {
        blocks.push_back({{"type", "text"}, {"text", "{{store.name}} line " + std::to_string(i)},
                          {"style", {{"align", i % 2 ? "center" : "left"}, {"bold", i % 3 == 0}}}});
        blocks.push_back({{"type", "row"},
                          {"cols", Json::array({{{"w", 2}, {"text", "Subtotal"}}, {{"w", 1}, {"text", "{{totals.subtotal}}"}, {"align", "right"}}})}});
        blocks.push_back({{"type", "hr"}, {"weight", "normal"}});
        blocks.push_back({{"type", "table"}, {"rowsFrom", "items"},
                          {"header", Json::array({{{"w", 5}, {"text", "Item"}}, {{"w", 2}, {"text", "Qty"}, {"align", "right"}}})},
                          {"row", Json::array({{{"w", 5}, {"text", "{{name}}"}}, {{"w", 2}, {"text", "{{qty}}"}, {"align", "right"}}})}});
        blocks.push_back({{"type", "if"}, {"when", "{{customer.name}}"},
                          {"then", Json::array({{{"type", "text"}, {"text", "Customer: {{customer.name}}"}}})}});
    }
    Json items = Json::array();
    for (int i = 0; i < 8; ++i)
        items.push_back({{"name", "Item " + std::to_string(i)}, {"qty", i + 1}});
    return {{"printer", {{"width_chars", 48}}},
            {"blocks", blocks},
            {"data", {{"store", {{"name", "Corner Cafe"}}}, {"customer", {{"name", "Asha"}}},
                      {"totals", {{"subtotal", "150.00"}}}, {"items", items}}}};
}

void PreviewHundredBlockBill(benchmark::State &state)
{
    const Json layout = hundredBlockBill();
    for (auto _ : state)
        benchmark::DoNotOptimize(printing::layout::renderPreviewStyled(layout, layout["data"], 48));
}
BENCHMARK(PreviewHundredBlockBill)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

struct EditorShop
{
    EditorShop()
    {
        installSecureStore(std::make_shared<EncryptedFileStore>(keys.path(), EncryptedFileStore::KeyLocation::FileOnly));
        member = backend.createStoreWithMember("Cafe");
        client = &BackendClient::initialize(backend.url().toString(), backend.anonKey());
        test::awaitTask(client->auth().setSession(QString::fromStdString(member.refreshToken)));
    }

    QTemporaryDir keys;
    test::TestBackend backend;
    test::TestBackend::Member member;
    BackendClient *client = nullptr;
};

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
        block["text"] = "changed " + std::to_string(++round);
        editor.updateBlock(0, block);
        benchmark::DoNotOptimize(editor.preview()->lines().size());
    }
}
BENCHMARK(UpdateBlockToPreview)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// 10,000 row cells, and 1,000 blocks nested ten levels deep (100 at each level).
Json largeSchema()
{
    Json cells = Json::array();
    for (int i = 0; i < 10000; ++i)
        cells.push_back({{"w", i % 4 + 1}, {"text", "cell " + std::to_string(i)}, {"align", "RIGHT"}});
    Json level = Json::array({{{"type", "row"}, {"cols", cells}}});
    for (int depth = 0; depth < 10; ++depth) {
        Json then = Json::array();
        for (int i = 0; i < 99; ++i)
            then.push_back({{"type", "text"}, {"text", "t"}, {"align", "center"}});
        then.push_back({{"type", "if"}, {"when", "x"}, {"then", level}});
        level = std::move(then);
    }
    return {{"type", "if"}, {"when", "{{flag}}"}, {"then", level}};
}

void SanitiseLargeSchema(benchmark::State &state)
{
    const Json schema = largeSchema();
    for (auto _ : state)
        benchmark::DoNotOptimize(printing::layout::sanitizeBlockSchema(schema));
}
BENCHMARK(SanitiseLargeSchema)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sharedEditorShop.reset();
    installSecureStore(nullptr);
    return 0;
}
