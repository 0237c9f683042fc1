// The block sheets' rules as tables: a block and the edits made in its sheet, and
// the block Save writes (or the refusal and its log line).
#include "json/ordered_json.h"
#include "printers/screens/create_print_template/views/create_print_template_widgets/block_columns.h"
#include "printers/screens/create_print_template/views/create_print_template_widgets/block_sheet_rules.h"

#include <gtest/gtest.h>

#include <functional>

using namespace orvek::blocksheets;

namespace block_sheets_test {

using Json = nlohmann::ordered_json;

// Tests the rules that turn a template block into sheet fields and back into a block. For simple
// kinds, runSheetCases opens a block with startValues, lays the edits over the result and passes
// it to saveBlock; row and table blocks go through a ColumnsState that is opened, changed by a
// function and saved. Results are compared as dumped JSON text, so the order of the keys counts as
// well as their values. Smaller tests cover the choice of sheet, whole numbers, defaults and the
// nesting limit.
struct SheetCase
{
    const char *name;
    const char *block;
    QVariantMap edits;  // field name → typed text or flag; the rest as the sheet opened
    const char *written; // nullptr: Save refuses
    const char *logLine = "";
};

// A malformed case text throws here, which fails the test instead of passing as an odd block. The
// ordered Json type keeps keys as they were written, which the comparisons of dumped text depend
// on.
Json parsed(const char *text)
{
    return Json::parse(text);
}

void runSheetCases(const std::vector<SheetCase> &cases)
{
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Json block = parsed(c.block);
        // The sheet follows from the block's own type, so a case with an unknown type also
        // exercises the fallback to text.
        const SheetKind kind = sheetKindFor(block);
        const auto start = startValues(kind, block);
        // In a helper, a failed ASSERT returns from the helper alone: the remaining cases of this
        // table are skipped, but the calling test carries on.
        ASSERT_TRUE(start);
        SheetValues values = *start;
        // Fields that a case does not mention keep the value the sheet opened with and are saved
        // like typed ones. That is how an untouched {"type":"beep"} comes out with "times":1.
        for (auto it = c.edits.begin(); it != c.edits.end(); ++it)
            values.insert(it.key(), it.value());
        const SaveOutcome outcome = saveBlock(kind, block, values);
        if (!c.written) {
            EXPECT_FALSE(outcome.block);
            // The log line is compared by its beginning, so a case need not spell out the details
            // that follow. The default, an empty text, matches whatever line comes.
            EXPECT_TRUE(outcome.logLine.startsWith(QString::fromUtf8(c.logLine))) << outcome.logLine.toStdString();
            continue;
        }
        ASSERT_TRUE(outcome.block) << outcome.logLine.toStdString();
        // The expected text is parsed and dumped too, which evens out spacing but not key order.
        // Keys the block already had stay where they were and new ones go to the end.
        EXPECT_EQ(outcome.block->dump(), parsed(c.written).dump());
    }
}

TEST(BlockSheets, DispatcherOrderAndTextFallback)
{
    // The type is matched exactly: "Row" with a capital, an unknown word, a number and a missing
    // type all end at the text sheet.
    const std::vector<std::pair<const char *, const char *>> cases{
        {R"({"type":"table"})", "table"}, {R"({"type":"row"})", "row"},       {R"({"type":"hr"})", "hr"},
        {R"({"type":"spacer"})", "spacer"}, {R"({"type":"cut"})", "cut"},     {R"({"type":"if"})", "if"},
        {R"({"type":"qrcode"})", "qrcode"}, {R"({"type":"barcode"})", "barcode"}, {R"({"type":"image"})", "image"},
        {R"({"type":"repeat"})", "repeat"}, {R"({"type":"beep"})", "beep"},   {R"({"type":"cashdrawer"})", "cashdrawer"},
        {R"({"type":"raw"})", "raw"},     {R"({"type":"text"})", "text"},     {R"({})", "text"},
        {R"({"type":"Row"})", "text"},    {R"({"type":"sparkle"})", "text"},  {R"({"type":7})", "text"}};
    for (const auto &[block, sheet] : cases) {
        SCOPED_TRACE(block);
        EXPECT_EQ(sheetKindName(sheetKindFor(parsed(block))).toStdString(), sheet);
    }
}

TEST(BlockSheets, WholeNumbers)
{
    // Blanks around the number are dropped and a sign may lead it, but a blank after the sign, a
    // fraction or an exponent is refused. The last text has twenty digits, more than 64 bits can
    // hold, and gives no number instead of a wrapped one.
    const std::vector<std::pair<const char *, std::optional<qint64>>> cases{
        {"3", 3}, {" 7 ", 7}, {"-2", -2}, {"+4", 4}, {"0", 0}, {"", std::nullopt}, {"abc", std::nullopt},
        {"2.5", std::nullopt}, {"1e3", std::nullopt}, {"- 2", std::nullopt}, {"99999999999999999999", std::nullopt}};
    for (const auto &[text, number] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parseWholeNumber(QString::fromUtf8(text)), number);
    }
}

TEST(BlockSheets, TextRawCashDrawerBeepAndRepeat)
{
    // A text block keeps the style keys the sheet does not show, such as size, and gains align and
    // bold. A block without a type gets one at its end, after "hidden"; a wrong type is replaced
    // in its place. Raw hex is trimmed and upper-cased, and its characters are checked but not
    // their count, so "1b4" passes. A beep typed as letters falls back to 1, not to the 4 it had.
    // A repeat takes its path from "rowsFrom" when it has no "from" and keeps both; entries in its
    // body that are not objects are dropped.
    runSheetCases({
        {"no type becomes text", R"({"text":"Hi","hidden":true})", {},
         R"({"text":"Hi","hidden":true,"type":"text","style":{"align":"left","bold":false}})"},
        {"other type becomes text, keeps keys", R"({"type":"logo","text":"X","extra":1})", {{"bold", true}},
         R"({"type":"text","text":"X","extra":1,"style":{"align":"left","bold":true}})"},
        {"style keys carried, text as typed", R"({"type":"text","style":{"size":2,"align":"right"}})",
         {{"text", " Total "}, {"align", "center"}},
         R"({"type":"text","style":{"size":2,"align":"center","bold":false},"text":" Total "})"},
        {"style that is no object is replaced", R"({"type":"text","text":"A","style":"big"})", {},
         R"({"type":"text","text":"A","style":{"align":"left","bold":false}})"},
        {"raw upper-cased and trimmed", R"({"type":"raw","hidden":true})", {{"hex", "1b 40 "}},
         R"({"type":"raw","hidden":true,"hex":"1B 40"})"},
        {"raw odd digits pass", R"({"type":"raw"})", {{"hex", "1b4"}}, R"({"type":"raw","hex":"1B4"})"},
        {"raw empty passes", R"({"type":"raw","hex":"1B"})", {{"hex", ""}}, R"({"type":"raw","hex":""})"},
        {"raw with G refused", R"({"type":"raw"})", {{"hex", "1G"}}, nullptr, "Invalid hex: 1G"},
        {"cash drawer keeps keys", R"({"type":"cashdrawer","pin":2,"hidden":false})", {},
         R"({"type":"cashdrawer","pin":2,"hidden":false})"},
        {"beep number", R"({"type":"beep"})", {{"times", "3"}}, R"({"type":"beep","times":3})"},
        {"beep letters give 1", R"({"type":"beep","times":4})", {{"times", "abc"}}, R"({"type":"beep","times":1})"},
        {"beep untouched starts at 1", R"({"type":"beep"})", {}, R"({"type":"beep","times":1})"},
        {"repeat empty object refused", R"({"type":"repeat"})", {{"body", "{}"}}, nullptr,
         "Invalid JSON: Must be a JSON array"},
        {"repeat keeps only objects", R"({"type":"repeat","from":"items"})", {{"body", R"([1,{"type":"text"}])"}},
         R"({"type":"repeat","from":"items","each":[{"type":"text"}]})"},
        {"repeat from rowsFrom", R"({"type":"repeat","rowsFrom":"lines","hidden":true})", {},
         R"({"type":"repeat","rowsFrom":"lines","hidden":true,"from":"lines","each":[]})"},
        {"repeat path as typed", R"({"type":"repeat"})", {{"path", " {{items}}"}},
         R"({"type":"repeat","from":" {{items}}","each":[]})"},
        {"repeat bad JSON refused", R"({"type":"repeat"})", {{"body", "[1,"}}, nullptr, "Invalid JSON: Invalid JSON: "},
    });
}

TEST(BlockSheets, StartValuesShowDefaults)
{
    // Start values are what the fields show before anything is typed, with the defaults filled in.
    const auto text = startValues(SheetKind::Text, parsed(R"({"type":"text"})"));
    EXPECT_EQ(text->value("align").toString(), "left");
    EXPECT_FALSE(text->value("bold").toBool());
    EXPECT_EQ(startValues(SheetKind::Beep, parsed(R"({"type":"beep"})"))->value("times").toString(), "1");
    const auto barcode = startValues(SheetKind::Barcode, parsed(R"({"type":"barcode","format":"ean13"})"));
    // A known format is recognised in lower case and shown in capitals; an unknown one, like "QR"
    // below, is shown as CODE128.
    EXPECT_EQ(barcode->value("format").toString(), "EAN13");
    EXPECT_EQ(barcode->value("height").toString(), "6");
    EXPECT_EQ(startValues(SheetKind::Barcode, parsed(R"({"format":"QR"})"))->value("format").toString(), "CODE128");
    // A single object under "then" is not a list, so the field opens as an empty one. Saving
    // without touching it therefore replaces the object with [].
    const auto condition = startValues(SheetKind::If, parsed(R"({"type":"if","then":{"type":"cut"}})"));
    EXPECT_EQ(condition->value("then").toString(), "[]");
    EXPECT_EQ(startValues(SheetKind::Spacer, parsed(R"({"lines":8})"))->value("lines").toString(), "8");
    EXPECT_FALSE(startValues(SheetKind::Hr, parsed(R"({"type":"hr","char":5})"))) << "a divider whose char is no text";
    // A missing char gets the default dash, while a char of the wrong type, as in the line above,
    // keeps the sheet from opening.
    EXPECT_EQ(startValues(SheetKind::Hr, parsed(R"({"type":"hr"})"))->value("char").toString(), "-");
}

TEST(BlockSheets, ImageBarcodeQrConditionCutSpacerDivider)
{
    // Number fields differ in what they do with a text that is no number. An emptied barcode
    // height becomes 6 even where it was 9, but an emptied width keeps the old 3, and an image
    // that had no width gets none from "2.5". A QR size is held between 1 and 12, so 40 gives 12
    // and 0 gives 1, and letters give 6 in place of the old 3. A spacer takes 0 and -2 as typed
    // and turns letters into 1. An unknown cut mode is kept, while an unknown barcode format
    // becomes CODE128.
    runSheetCases({
        {"barcode defaults", R"({"type":"barcode","data":"123","hidden":true})", {},
         R"({"type":"barcode","data":"123","hidden":true,"format":"CODE128","hri":false,"height":6})"},
        {"barcode emptied height writes 6", R"({"type":"barcode","height":9})", {{"height", ""}},
         R"({"type":"barcode","height":6,"format":"CODE128","data":"","hri":false})"},
        {"barcode emptied width keeps old", R"({"type":"barcode","width":3})", {{"width", ""}},
         R"({"type":"barcode","width":3,"format":"CODE128","data":"","hri":false,"height":6})"},
        {"barcode lower-case format", R"({"type":"barcode","format":"ean13"})", {{"hri", true}, {"width", "2"}},
         R"({"type":"barcode","format":"EAN13","data":"","hri":true,"width":2,"height":6})"},
        {"barcode unknown format", R"({"type":"barcode","format":"QR_CODE"})", {},
         R"({"type":"barcode","format":"CODE128","data":"","hri":false,"height":6})"},
        {"qr size 40", R"({"type":"qrcode"})", {{"size", "40"}}, R"({"type":"qrcode","data":"","size":12})"},
        {"qr size 0", R"({"type":"qrcode"})", {{"size", "0"}}, R"({"type":"qrcode","data":"","size":1})"},
        {"qr letters", R"({"type":"qrcode","size":3})", {{"size", "ab"}}, R"({"type":"qrcode","size":6,"data":""})"},
        {"qr blanks", R"({"type":"qrcode"})", {{"size", " 7 "}, {"data", "{{bill.no}}"}},
         R"({"type":"qrcode","data":"{{bill.no}}","size":7})"},
        {"spacer letters", R"({"type":"spacer"})", {{"lines", "x"}}, R"({"type":"spacer","lines":1})"},
        {"spacer minus two", R"({"type":"spacer"})", {{"lines", "-2"}}, R"({"type":"spacer","lines":-2})"},
        {"spacer zero", R"({"type":"spacer","hidden":true})", {{"lines", "0"}},
         R"({"type":"spacer","hidden":true,"lines":0})"},
        {"image emptied width keeps old", R"({"type":"image","width":100})", {{"width", ""}, {"height", "50"}},
         R"({"type":"image","width":100,"data":"","height":50})"},
        {"image fractional width keeps old", R"({"type":"image"})", {{"width", "2.5"}, {"data", " logo.png"}},
         R"({"type":"image","data":" logo.png"})"},
        {"if then object refused", R"({"type":"if"})", {{"then", R"({"type":"cut"})"}}, nullptr,
         "Invalid JSON in then/else blocks"},
        {"if keeps objects only", R"({"type":"if","hidden":true})", {{"then", R"([3,{"type":"cut"}])"}},
         R"({"type":"if","hidden":true,"when":"","then":[{"type":"cut"}],"else":[]})"},
        {"if empty else refused", R"({"type":"if"})", {{"else", ""}}, nullptr, "Invalid JSON in then/else blocks"},
        {"if single then replaced", R"({"type":"if","when":"{{x}}","then":{"type":"cut"}})", {},
         R"({"type":"if","when":"{{x}}","then":[],"else":[]})"},
        {"cut default", R"({"type":"cut","hidden":true})", {}, R"({"type":"cut","hidden":true,"mode":"full"})"},
        {"cut unknown mode kept", R"({"type":"cut","mode":"half"})", {}, R"({"type":"cut","mode":"half"})"},
        {"cut partial", R"({"type":"cut"})", {{"mode", "partial"}}, R"({"type":"cut","mode":"partial"})"},
        {"divider emptied char", R"({"type":"hr","char":"*"})", {{"char", dividerChar("")}},
         R"({"type":"hr","char":"-","weight":"normal"})"},
        {"divider writes both", R"({"type":"hr","hidden":true})", {{"weight", "thick"}},
         R"({"type":"hr","hidden":true,"weight":"thick","char":"-"})"},
    });
}

TEST(BlockSheets, NestingBeyondTheRenderersIsRefused)
{
    // 70 lists inside one another, closed properly, so that the depth is the one reason to refuse
    // them.
    std::string deep;
    for (int i = 0; i < 70; ++i)
        deep += "[";
    for (int i = 0; i < 70; ++i)
        deep += "]";
    // 64 levels must still pass. Together with the 70 above this puts the limit somewhere from 64
    // to 69.
    std::string fits;
    for (int i = 0; i < 64; ++i)
        fits += "[";
    for (int i = 0; i < 64; ++i)
        fits += "]";
    // 100000 opening brackets with no closing ones. The check has to come back with a refusal
    // here, not run out of stack by following them down.
    std::string huge(100000, '[');
    for (const auto &[text, refused] : std::vector<std::pair<std::string, bool>>{{deep, true}, {fits, false}, {huge, true}}) {
        SCOPED_TRACE(text.size());
        // validateArrayJson returns the reason for a refusal, so an empty result means the text is
        // accepted.
        EXPECT_EQ(validateArrayJson(QString::fromStdString(text)).has_value(), refused);
    }
    // The same deep text now goes through Save, once as an "else" list and once as a repeat's
    // body, to show that both sheets apply the limit and not just the validator when called alone.
    const Json block = parsed(R"({"type":"if"})");
    auto values = *startValues(SheetKind::If, block);
    values.insert("else", QString::fromStdString(deep));
    EXPECT_FALSE(saveBlock(SheetKind::If, block, values).block);
    values = *startValues(SheetKind::Repeat, parsed(R"({"type":"repeat"})"));
    values.insert("body", QString::fromStdString(deep));
    const auto outcome = saveBlock(SheetKind::Repeat, parsed(R"({"type":"repeat"})"), values);
    EXPECT_FALSE(outcome.block);
    EXPECT_TRUE(outcome.logLine.startsWith("Invalid JSON: "));
}

// A row or table block, what is done in its sheet, and the block Save writes.
struct ColumnsCase
{
    const char *name;
    const char *block;
    // Gets the opened state by reference, changes it as the sheet would, and may hold checks of
    // its own on what the sheet shows.
    std::function<void(ColumnsState &)> edit;
    const char *written;
};

// Row sheet: columns opened in either form, edited, and written in the nested form.
TEST(BlockSheets, RowSheet)
{
    // A flat column such as {"w":2,"text":"A","align":"right"} is written as a width and a text
    // block with its own style; a missing width becomes 1 and a missing align left. Bold belongs
    // to the whole row, so a column's own bold is dropped. The moving case runs A B C, then A2 B
    // C, B A2 C, B2 A2 C and last B2 C A2. Columns are removed from the end so that index 0 still
    // means the first. A width stored as the text "2" is carried through untouched, but letters
    // typed into the field give 1.
    const std::vector<ColumnsCase> cases{
        {"flat columns become nested", R"({"type":"row","cols":[{"w":2,"text":"A","align":"right"},{"text":"B"}],"hidden":true})",
         [](ColumnsState &) {},
         R"({"type":"row","cols":[{"w":2,"block":{"type":"text","text":"A","style":{"align":"right"}}},{"w":1,"block":{"type":"text","text":"B","style":{"align":"left"}}}],"hidden":true,"style":{"bold":false}})"},
        {"column bold dropped, row style keeps keys", R"({"type":"row","style":{"bold":true,"size":2},"cols":[{"w":1,"block":{"type":"text","text":"T","style":{"align":"center","bold":true}}}]})",
         [](ColumnsState &) {},
         R"({"type":"row","style":{"bold":true,"size":2},"cols":[{"w":1,"block":{"type":"text","text":"T","style":{"align":"center"}}}]})"},
        {"remove every column", R"({"type":"row","cols":[{"text":"A"},{"text":"B"}]})",
         [](ColumnsState &s) { removeColumn(s, 1); removeColumn(s, 0); },
         R"({"type":"row","cols":[],"style":{"bold":false}})"},
        {"width typed and letters", R"({"type":"row","cols":[{"w":2,"text":"A"},{"text":"B"}]})",
         [](ColumnsState &s) { setColumnWidth(s, 0, "3"); setColumnWidth(s, 1, "x"); },
         R"({"type":"row","cols":[{"w":3,"block":{"type":"text","text":"A","style":{"align":"left"}}},{"w":1,"block":{"type":"text","text":"B","style":{"align":"left"}}}],"style":{"bold":false}})"},
        {"added column", R"({"type":"row"})", [](ColumnsState &s) { addColumn(s); },
         R"({"type":"row","cols":[{"w":1,"block":{"type":"text","text":"","style":{"align":"left"}}}],"style":{"bold":false}})"},
        {"moved columns keep their own texts", R"({"type":"row","cols":[{"text":"A"},{"text":"B"},{"text":"C"}]})",
         [](ColumnsState &s) { setColumnText(s, 0, "A2"); moveColumn(s, 0, 1); setColumnText(s, 0, "B2"); moveColumn(s, 2, -1); },
         R"({"type":"row","cols":[{"w":1,"block":{"type":"text","text":"B2","style":{"align":"left"}}},{"w":1,"block":{"type":"text","text":"C","style":{"align":"left"}}},{"w":1,"block":{"type":"text","text":"A2","style":{"align":"left"}}}],"style":{"bold":false}})"},
        {"top-level bold follows the switch", R"({"type":"row","bold":true,"cols":[{"text":"TOTAL"}]})",
         [](ColumnsState &s) { EXPECT_TRUE(s.bold); s.bold = false; setColumnAlign(s, 0, "right"); },
         R"({"type":"row","bold":false,"cols":[{"w":1,"block":{"type":"text","text":"TOTAL","style":{"align":"right"}}}],"style":{"bold":false}})"},
        {"odd align carried", R"({"type":"row","cols":[{"w":"2","text":"A","align":"middle"}]})", [](ColumnsState &) {},
         R"({"type":"row","cols":[{"w":"2","block":{"type":"text","text":"A","style":{"align":"middle"}}}],"style":{"bold":false}})"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Json block = parsed(c.block);
        auto state = openRowColumns(block);
        ASSERT_TRUE(state);
        c.edit(*state);
        // The original block goes in beside the state, because keys the sheet does not show, such
        // as "hidden" or the style's size, are taken from it.
        EXPECT_EQ(saveRowBlock(block, *state).dump(), parsed(c.written).dump());
    }
    // Columns that are not a list, or a list with one entry that is no object, refuse the whole
    // row. Nothing is dropped silently here, unlike in a repeat's body, where such entries are
    // left out.
    for (const char *refused : {R"({"type":"row","cols":{"text":"A"}})", R"({"type":"row","cols":[{"text":"A"},3]})"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(openRowColumns(parsed(refused)));
    }
}

TEST(BlockSheets, TableSheet)
{
    // A table with a header but no row opens one column per label and uses the label as the value
    // too. The header is fitted to the columns on saving: missing cells are filled with empty
    // labels and extra ones cut off. Columns that are new or made from labels are written with an
    // align, while cells that had none stay without it. In the moving case a b becomes b a, the
    // second value becomes a2, and removing the first leaves a2 under its label A, so labels
    // travel with their values.
    const std::vector<ColumnsCase> cases{
        {"labels only open as columns", R"({"type":"table","rowsFrom":"items","header":[{"text":"Qty","w":1},{"text":"Item","w":3,"align":"center"},{"text":"Amt"}]})",
         [](ColumnsState &s) { EXPECT_EQ(columnValueText(s, 1), "Item"); },
         R"({"type":"table","rowsFrom":"items","header":[{"text":"Qty","w":1,"align":"left"},{"text":"Item","w":3,"align":"center"},{"text":"Amt","w":1,"align":"left"}],"row":[{"w":1,"text":"Qty","align":"left"},{"w":3,"text":"Item","align":"center"},{"w":1,"text":"Amt","align":"left"}]})"},
        {"header off writes empty header", R"({"type":"table","rowsFrom":"items","header":[{"text":"A"}],"row":[{"w":2,"text":"{{a}}"}]})",
         [](ColumnsState &s) { s.showHeader = false; setColumnLabel(s, 0, "ignored"); },
         R"({"type":"table","rowsFrom":"items","header":[],"row":[{"w":2,"text":"{{a}}"}]})"},
        {"added column with label", R"({"type":"table","row":[{"w":1,"text":"x"}],"header":[{"text":"X"}]})",
         [](ColumnsState &s) { addColumn(s); setColumnLabel(s, 1, "New"); },
         R"({"type":"table","row":[{"w":1,"text":"x"},{"w":1,"text":"","align":"left"}],"header":[{"text":"X","w":1},{"text":"New","w":1,"align":"left"}]})"},
        {"short header filled when a label is typed", R"({"type":"table","row":[{"text":"a"},{"text":"b"},{"text":"c"}],"header":[{"text":"A"}]})",
         [](ColumnsState &s) { setColumnLabel(s, 2, "C"); },
         R"({"type":"table","row":[{"w":1,"text":"a"},{"w":1,"text":"b"},{"w":1,"text":"c"}],"header":[{"text":"A","w":1},{"text":"","w":1},{"text":"C","w":1}]})"},
        {"short header untouched writes empty labels", R"({"type":"table","row":[{"text":"a"},{"text":"b"}],"header":[{"text":"A"}]})",
         [](ColumnsState &) {},
         R"({"type":"table","row":[{"w":1,"text":"a"},{"w":1,"text":"b"}],"header":[{"text":"A","w":1},{"text":"","w":1}]})"},
        {"long header cut to the columns", R"({"type":"table","row":[{"text":"a"}],"header":[{"text":"A"},{"text":"B"}]})",
         [](ColumnsState &) {}, R"({"type":"table","row":[{"w":1,"text":"a"}],"header":[{"text":"A","w":1}]})"},
        {"moving swaps labels and values", R"({"type":"table","row":[{"text":"a"},{"text":"b"}],"header":[{"text":"A"},{"text":"B"}]})",
         [](ColumnsState &s) { moveColumn(s, 0, 1); setColumnText(s, 1, "a2"); removeColumn(s, 0); },
         R"({"type":"table","row":[{"w":1,"text":"a2"}],"header":[{"text":"A","w":1}]})"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Json block = parsed(c.block);
        auto state = openTableColumns(block);
        ASSERT_TRUE(state);
        // The cases here all start from a header that has cells; a block whose header is an empty
        // list is opened further down.
        EXPECT_TRUE(state->showHeader);
        c.edit(*state);
        EXPECT_EQ(saveTableBlock(block, *state).dump(), parsed(c.written).dump());
    }
    // Saved with the header off, opened again and saved at once: a header cell per column.
    const Json first = parsed(R"({"type":"table","header":[{"text":"A"}],"row":[{"text":"a"},{"text":"b"}]})");
    // One label over two columns, so the header is shorter than the row before anything is
    // changed.
    auto state = openTableColumns(first);
    state->showHeader = false;
    const Json saved = saveTableBlock(first, *state);
    // The saved block has an empty header list, and nothing in it says that the header was
    // switched off.
    const auto reopened = openTableColumns(saved);
    ASSERT_TRUE(reopened);
    EXPECT_TRUE(reopened->showHeader);
    // Label A was lost with the first save, so both cells come back with an empty label and a
    // width of 1, one for each of the two columns.
    EXPECT_EQ(saveTableBlock(saved, *reopened)["header"].dump(),
              parsed(R"([{"text":"","w":1},{"text":"","w":1}])").dump());
    // As with rows, a header that is no list or a row entry that is no object keeps the sheet from
    // opening.
    for (const char *refused : {R"({"type":"table","header":"x"})", R"({"type":"table","row":[1]})"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(openTableColumns(parsed(refused)));
    }
}

} // namespace block_sheets_test
