// The template editor's controller: the JSON text as the one source of the
// document, its history, block and printer operations, and saving.
#include "print_templates_fixture.h"

#include "core/messenger.h"
#include "printers/screens/create_print_template/models/layout_preview_model.h"
#include "printers/screens/create_print_template/views/create_print_template_widgets/block_tiles_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using namespace orvek;
using namespace orvek::test;

namespace {

using Json = nlohmann::ordered_json;

class TemplateEditor : public PrintTemplatesFixture
{
protected:
    // The editor on a store template holding these blocks (texts named by letters).
    CreatePrintTemplateController &editorWithBlocks(const std::vector<std::string> &names, int routeEntry = 0)
    {
        // Starts as an explicit array, so that an empty list of names gives "blocks": [] and not
        // null.
        Json blocks = Json::array();
        for (const auto &name : names)
            blocks.push_back({{"type", "text"}, {"text", name}});
        PrintTemplateModel record = storeTemplate("{}");
        record.overrides = Json{{"blocks", blocks}};
        return openEditor(QVariant::fromValue(record), routeEntry);
    }

    // Reads the fixture's current editor, which each openEditor call replaces. A block without a
    // text, such as an hr, shows as "?".
    std::vector<std::string> blockNames() const
    {
        std::vector<std::string> names;
        for (const auto &block : editor->getBlocks())
            names.push_back(block.value("text", std::string("?")));
        return names;
    }
};

// Each of the 51 additions records the text before it, but only 50 are kept. The oldest, the empty
// layout, is lost, so 50 undos end at the layout that holds just block "0", and 50 redos bring
// back all 51 blocks.
TEST_F(TemplateEditor, HistoryKeepsFiftyTextsEachWay)
{
    auto &editor = editorWithBlocks({});
    const QString first = editor.jsonText();
    for (int i = 0; i < 51; ++i)
        editor.addBlock(Json{{"type", "text"}, {"text", std::to_string(i)}});
    EXPECT_EQ(editor.layoutRevision(), 51);
    int undone = 0;
    while (editor.canUndo()) {
        editor.undo();
        ++undone;
    }
    EXPECT_EQ(undone, 50);
    EXPECT_NE(editor.jsonText(), first) << "the very first text fell off the history";
    EXPECT_EQ(blockNames(), std::vector<std::string>{"0"});
    // Taken after the loop because the undos may have moved the revision themselves; only the
    // extra undo is under test.
    const int revision = editor.layoutRevision();
    editor.undo();
    EXPECT_EQ(editor.layoutRevision(), revision) << "undo with nothing to undo changes nothing";

    int redone = 0;
    while (editor.canRedo()) {
        editor.redo();
        ++redone;
    }
    EXPECT_EQ(redone, 50);
    EXPECT_EQ(editor.getBlocks().size(), 51u);

    // One undo gives the redo stack an entry, without which the check after the new change would
    // prove nothing.
    editor.undo();
    ASSERT_TRUE(editor.canRedo());
    editor.addBlock(Json{{"type", "hr"}});
    EXPECT_FALSE(editor.canRedo()) << "a new change empties the redo stack";
}

// An update with equal content, a move past either end and an index outside the list must all
// leave the revision and the undo stack alone. Index 2 equals the number of blocks, so an update
// there must not append either.
TEST_F(TemplateEditor, NoOpChangesRecordNothing)
{
    auto &editor = editorWithBlocks({"a", "b"});
    const int revision = editor.layoutRevision();
    editor.updateBlock(0, editor.getBlocks()[0]);
    editor.moveBlock(0, -1);
    editor.moveBlock(1, 1);
    editor.updateBlock(2, Json{{"type", "hr"}});
    editor.deleteBlock(-1);
    editor.duplicateBlock(5);
    EXPECT_EQ(editor.layoutRevision(), revision);
    EXPECT_FALSE(editor.canUndo());
}

TEST_F(TemplateEditor, InsertionAndMovesFollowTheSelection)
{
    struct Case
    {
        const char *name;
        int selected;             // before the operation, -1 for none
        // Takes the editor as a parameter because each case opens its own; a captured one would be
        // gone by the next case.
        std::function<void(CreatePrintTemplateController &)> operation;
        std::vector<std::string> blocks;
        int selectedAfter;
    };
    const Json x{{"type", "text"}, {"text", "x"}};
    // The selection is a position, not a block. Adding after selected 0 puts "x" at 1 and leaves
    // the selection at 0. Only moving the selected block itself carries the number along, from 1
    // to 2; when "a" is moved down past the selected "b", the number stays 1 and now points at
    // "a". Deleting does not adjust it either, so it can end up past the last block.
    const std::vector<Case> cases{
        {"add without selection appends", -1, [&](auto &e) { e.addBlock(x); }, {"a", "b", "c", "x"}, -1},
        {"add after the last appends", 2, [&](auto &e) { e.addBlock(x); }, {"a", "b", "c", "x"}, 2},
        {"add after the first", 0, [&](auto &e) { e.addBlock(x); }, {"a", "x", "b", "c"}, 0},
        {"moving the selected block moves the selection", 1, [](auto &e) { e.moveBlock(1, 1); }, {"a", "c", "b"}, 2},
        {"moving the block above keeps the number", 1, [](auto &e) { e.moveBlock(0, 1); }, {"b", "a", "c"}, 1},
        {"deleting the selected last points past the end", 2, [](auto &e) { e.deleteBlock(2); }, {"a", "b"}, 2},
        {"duplicate goes right after", 0, [](auto &e) { e.duplicateBlock(1); }, {"a", "b", "b", "c"}, 0},
        {"select outside the list changes nothing", 1, [](auto &e) { e.select(7); }, {"a", "b", "c"}, 1},
        {"toggle clears the selected", 1, [](auto &e) { e.toggleSelection(1); }, {"a", "b", "c"}, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto &editor = editorWithBlocks({"a", "b", "c"});
        // A newly opened editor has nothing selected, so the -1 cases simply skip this call.
        if (c.selected >= 0)
            editor.select(c.selected);
        c.operation(editor);
        EXPECT_EQ(blockNames(), c.blocks);
        EXPECT_EQ(editor.selectedIndex(), c.selectedAfter);
    }

    // After deleting the selected last block, a new block is appended.
    auto &editor = editorWithBlocks({"a", "b"});
    editor.select(1);
    editor.deleteBlock(1);
    // The selection is still 1 while one block is left. The place after it would be 2, beyond the
    // end of the list, so the insertion has to fall back to appending.
    editor.addBlock(x);
    EXPECT_EQ(blockNames(), (std::vector<std::string>{"a", "x"}));
}

// The block tiles and the preview follow every change of the document under Qt's
// model checker: tiles redrawn one by one, or all when the number of blocks moves.
TEST_F(TemplateEditor, TheTilesAndThePreviewPassTheModelChecker)
{
    auto &editor = editorWithBlocks({"a", "b", "c"});
    BlockTilesModel tiles;
    // Fatal mode aborts at the first inconsistent signal or index. The checker is attached before
    // the controller is set, so the first filling of the tiles is checked too.
    QAbstractItemModelTester tilesChecked(&tiles, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester previewChecked(editor.preview(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    tiles.setController(&editor);
    const Json x{{"type", "text"}, {"text", "x"}};
    // The steps run in order on one document and build on each other: deleteBlock(3) needs the
    // fourth block that "added" put there, and "undone" brings it back, so that "emptied" starts
    // from four blocks.
    const std::vector<std::pair<const char *, std::function<void()>>> changes{
        {"added", [&] { editor.addBlock(x); }},
        {"one edited", [&] { editor.updateBlock(0, Json{{"type", "text"}, {"text", "A"}}); }},
        {"moved", [&] { editor.moveBlock(0, 1); }},
        {"removed", [&] { editor.deleteBlock(3); }},
        {"undone", [&] { editor.undo(); }},
        {"emptied",
         [&] {
             while (!editor.getBlocks().empty())
                 editor.deleteBlock(0);
         }},
    };
    for (const auto &[name, change] : changes) {
        SCOPED_TRACE(name);
        change();
        // Compared after each change, with an ASSERT because the loop below asks for data by these
        // row numbers.
        ASSERT_EQ(tiles.rowCount(), int(editor.getBlocks().size()));
        // Every role the model declares must give a value in every row; an invalid one would reach
        // the view as undefined.
        for (int row = 0; row < tiles.rowCount(); ++row)
            for (const auto &[role, roleName] : tiles.roleNames().asKeyValueRange())
                EXPECT_TRUE(tiles.data(tiles.index(row), role).isValid()) << "row " << row << ", " << roleName.toStdString();
    }
    // Without a controller the model has to drop its rows at once, since the editor may be
    // destroyed before the tiles are.
    tiles.setController(nullptr);
    EXPECT_EQ(tiles.rowCount(), 0);
}

TEST_F(TemplateEditor, DuplicatesAreIndependent)
{
    auto &editor = editorWithBlocks({});
    editor.addBlock(Json::parse(R"({"type": "row", "cols": [{"w": 1, "text": "A"}]})"));
    editor.duplicateBlock(0);
    // A copy is edited and handed back through updateBlock, so that the change goes through the
    // document text. Had the duplicate shared its nested columns with the original, block 0 would
    // read "B" as well.
    Json changed = editor.getBlocks()[1];
    changed["cols"][0]["text"] = "B";
    editor.updateBlock(1, changed);
    EXPECT_EQ(editor.getBlocks()[0]["cols"][0]["text"], "A");
    EXPECT_EQ(editor.getBlocks()[1]["cols"][0]["text"], "B");
}

TEST_F(TemplateEditor, TextKeepsKeyOrderAndIntegers)
{
    auto &editor = openEditor(QVariant::fromValue(
        storeTemplate(R"({"zeta": 1, "printer": {"width": 40, "codepage": 16}, "blocks": [], "alpha": 2.5})")));
    EXPECT_EQ(editor.printerWidthChars(), 40);
    EXPECT_EQ(editor.printerCodepage(), 16);

    // Writes a new "width_chars" key behind the printer's existing ones and leaves "width" at 40.
    // The exact text compared below also shows that the order of keys is kept and that integers
    // gain no decimal point.
    editor.updatePrinterWidthChars(32);
    EXPECT_EQ(editor.jsonText().toStdString(),
              "{\n  \"zeta\": 1,\n  \"printer\": {\n    \"width\": 40,\n    \"codepage\": 16,\n    \"width_chars\": 32\n"
              "  },\n  \"blocks\": [],\n  \"alpha\": 2.5\n}");
    EXPECT_EQ(editor.preview()->width(), 32);

    // Going back takes the key out of the text again, but the width field is separate state and
    // stays at 32.
    editor.undo();
    EXPECT_EQ(editor.printerWidthChars(), 32) << "undo restores the text, not the field";
    EXPECT_FALSE(editor.jsonText().contains("width_chars"));
}

TEST_F(TemplateEditor, OpeningReadsThePrinterFields)
{
    struct Case
    {
        const char *layout;
        int width;
    };
    // Values that cannot be used are passed over: "abc" is no number, null counts as missing and a
    // printer that is no object is ignored. Strings of digits are accepted, as with "40" and "36".
    // A fraction type is not, so 48.0 reads as 0 even though its value is whole.
    const Case cases[] = {
        {R"({"settings": {"cpl": "abc"}, "printer": {"width_chars": 32}})", 32},
        {R"({"printer": {"width": "40", "width_chars": null}})", 40},
        {R"({"printer": {"width_chars": 48.0}})", 0},
        {R"({"printer": 5, "settings": {"cpl": 42}})", 42},
        {R"({"charsPerLine": "36"})", 36},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.layout);
        EXPECT_EQ(openEditor(QVariant::fromValue(storeTemplate(c.layout))).printerWidthChars(), c.width);
    }
}

// Text that does not parse is kept as typed and goes into the history, while the document reads as
// empty. Saving such text is refused with a message and stores nothing.
TEST_F(TemplateEditor, TextThatIsNoObjectReadsAsEmpty)
{
    auto &editor = editorWithBlocks({"a"});
    const QString good = editor.jsonText();
    editor.setJsonText(QStringLiteral("[1, 2"));
    EXPECT_TRUE(editor.canUndo()) << "an outside change is recorded";
    EXPECT_TRUE(editor.getBlocks().empty());
    EXPECT_TRUE(editor.getDataFromLayout().empty());

    // Cleared so that the first entry can only come from this save; value(0) gives an empty
    // string, not a crash, if there is none.
    Messenger::instance().clearHistory();
    awaitTask(editor.saveDraft());
    EXPECT_EQ(Messenger::instance().history().value(0), "Invalid JSON format");
    EXPECT_FALSE(editor.isSavingDraft());
    EXPECT_TRUE(storeRows().empty());

    // The block goes into a new, empty document, because nothing can be read from the broken text.
    editor.addBlock(Json{{"type", "hr"}});
    EXPECT_EQ(editor.jsonText().toStdString(), "{\n  \"blocks\": [\n    {\n      \"type\": \"hr\"\n    }\n  ]\n}");
    // Two steps are needed: the first returns to the broken text "[1, 2", the second to the layout
    // before it.
    editor.undo();
    editor.undo();
    EXPECT_EQ(editor.jsonText(), good) << "the old text is reachable by undo";

    // Nested beyond what is read: an empty document, the editor stays usable.
    editor.setJsonText(QString(200, u'[') + QString(200, u']'));
    EXPECT_TRUE(editor.getBlocks().empty());
    editor.addBlock(Json{{"type", "cut"}});
    EXPECT_EQ(editor.getBlocks().size(), 1u);
}

TEST_F(TemplateEditor, CatalogueBlocksAndPreview)
{
    auto &editor = editorWithBlocks({});
    ASSERT_GT(editor.blockCatalog()->blocks().size(), 10);
    EXPECT_GT(editor.fieldCatalog()->fields().size(), 10);
    const int revision = editor.layoutRevision();
    // Here "cols" is a string where a row needs a list, and the next entry has no schema at all;
    // both have to be dropped without touching the history.
    editor.addCatalogBlock(BlockCatalogModel{QStringLiteral("x"), {}, {}, Json{{"type", "row"}, {"cols", "A"}}, {}});
    editor.addCatalogBlock(BlockCatalogModel{QStringLiteral("y"), {}, {}, std::nullopt, {}});
    EXPECT_EQ(editor.layoutRevision(), revision) << "schemas that make no block insert nothing";

    // The type is taken from the schema's "const" and the count "3" becomes the integer "lines":
    // 3, so the block inserted differs from the schema it came from.
    editor.addCatalogBlock(BlockCatalogModel{QStringLiteral("s"), {}, {},
                                             Json::parse(R"({"properties": {"type": {"const": "spacer"}}, "count": "3"})"), {}});
    EXPECT_EQ(editor.getBlocks()[0].dump(), R"({"type":"spacer","lines":3})");

    editor.addBlock(Json{{"type", "text"}, {"text", "Hi {{who}}"}});
    // At six characters, "Hi {{who}}" with its ten breaks into "Hi {{w" and "ho}}", the second
    // padded with two spaces to the full width. The variable stays as written, and the spacer's
    // three lines come out empty above it.
    editor.updatePrinterWidthChars(6);
    QStringList lines;
    for (const auto &line : editor.preview()->lines())
        lines << line.text;
    EXPECT_EQ(lines, (QStringList{"", "", "", "Hi {{w", "ho}}  "}));
}

// The global template's kind becomes the use and its key the template key. It passes on no id, so
// the draft is stored as an inactive row and publishing then adds an active one instead of
// updating the first.
TEST_F(TemplateEditor, AGlobalTemplateSavesAsANewStoreTemplate)
{
    GlobalPrinterTemplatesModel global;
    global.key = QStringLiteral("receipt_default");
    global.kind = QStringLiteral("bill");
    global.defaultLayout = Json::parse(R"({"blocks": [{"type": "text", "text": "Hi"}]})");
    auto &editor = openEditor(QVariant::fromValue(global));
    EXPECT_EQ(editor.useFor(), "bill");
    EXPECT_TRUE(editor.templateId().isEmpty());
    awaitTask(editor.saveDraft());
    awaitTask(editor.makeLive());
    const Json rows = storeRows();
    ASSERT_EQ(rows.size(), 2u) << "no id: each save stores a new row";
    EXPECT_EQ(rows[0]["use_for"], "bill");
    EXPECT_EQ(rows[0]["template_key"], "receipt_default");
    EXPECT_EQ(rows[0]["is_active"], 0);
    EXPECT_EQ(rows[1]["is_active"], 1);
    EXPECT_EQ(Messenger::instance().history().last(), "Template published successfully");
}

TEST_F(TemplateEditor, SavingTwiceSendsOneRequestAndClosesOnce)
{
    const int entry = openEditorRoute();
    Router &router = Router::instance();
    auto &editor = openEditor(QVariant::fromValue(storeTemplate(R"({"blocks": []})")), entry);

    // The delay keeps the first request in flight, so that the calls below overlap it; without it
    // the first save might finish before the second begins.
    backend.setResponseDelay(std::chrono::milliseconds(300), QStringLiteral("/rest/v1/store_printer_templates"));
    editor.requestSaveDraft();
    editor.requestSaveDraft();
    // Publishing has its own flag and is not held back by the draft save, which is why both flags
    // are expected to be up.
    editor.requestMakeLive();
    EXPECT_TRUE(editor.isSavingDraft());
    EXPECT_TRUE(editor.isPublishing());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.isSavingDraft() && !editor.isPublishing(); }, 10000));
    backend.setResponseDelay(std::chrono::milliseconds(0));
    // The template has no id yet, so every request stores a row: one draft, one live.
    const Json rows = storeRows();
    ASSERT_EQ(rows.size(), 2u) << "the second draft save sent nothing";
    // The two requests run side by side, so either row may have been stored first; the sum shows
    // one draft and one live row whatever their order.
    EXPECT_EQ(rows[0]["is_active"].get<int>() + rows[1]["is_active"].get<int>(), 1);
    // A second close would also have taken "/print-templates" off the stack.
    EXPECT_EQ(router.paths(), (QStringList{"/home", "/print-templates"})) << "closed once";
}

TEST_F(TemplateEditor, ASaveEndingAfterTheRouteIsGoneClosesNothing)
{
    const int entry = openEditorRoute();
    Router &router = Router::instance();
    auto &editor = openEditor(QVariant(), entry);
    editor.addBlock(Json{{"type", "hr"}});

    backend.setResponseDelay(std::chrono::milliseconds(300), QStringLiteral("/rest/v1/store_printer_templates"));
    editor.requestMakeLive();
    // The user leaves while the request is still pending. The controller lives on in the fixture,
    // so the save completes and its row is stored.
    router.back();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.isPublishing(); }, 10000));
    backend.setResponseDelay(std::chrono::milliseconds(0));
    EXPECT_EQ(storeRows().size(), 1u);
    // The save knows the entry id it was opened with. Closing whatever is on top instead would
    // remove the list that the user has gone back to.
    EXPECT_EQ(router.paths(), (QStringList{"/home", "/print-templates"}));
}

} // namespace
