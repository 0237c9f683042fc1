// What the editor's tiles, insert sheet and variable dialog show, and how a
// variable goes into a field.
#include "core/translations/app_translations.h"
#include "core/utils/text_direction.h"
#include "json/ordered_json.h"
#include "printers/screens/create_print_template/views/create_print_template_widgets/template_widget_rules.h"
#include "printers/models/print_template_model.h"

#include <gtest/gtest.h>

using namespace orvek;
using namespace orvek::templatewidgets;

namespace template_widget_rules_test {

using Json = nlohmann::ordered_json;

// One row of the table below: a block as JSON and the whole summary expected from it. Each part is
// compared, so a field left empty states that the tile must show nothing there.
struct TileCase
{
    const char *name;
    std::string block;
    QString headline;
    QString mono;
    QStringList lines;
    QStringList cells; // "label/share"
};

// Flattens the cells to "label/share" strings, so that one comparison covers label, share, number
// and order, and a failure prints readable text.
QStringList cellTexts(const TileSummary &tile)
{
    QStringList out;
    for (const auto &cell : tile.cells)
        out << QStringLiteral("%1/%2").arg(cell.label).arg(cell.share);
    return out;
}

TEST(BlockTiles, SummaryByType)
{
    // The two lengths sit on either side of the cut: 40 characters are shown whole, while 41 are
    // cut to the first 40 followed by an ellipsis (U+2026).
    const std::string forty(40, 'A');
    const std::string fortyOne(41, 'B');
    // A column's width shows twice, in the label's brackets and as its share. The string "2"
    // counts as the number 2, and a width of 0 keeps its "[0]" label but gets share 1, so the
    // column still has room. Without a width, a row's cell reads "[]" while a row inside a repeat
    // reads "[1]"; both get share 1. A table with a header takes its cells from there instead of
    // from its row. For hr, an empty weight falls back to the character, "-" by default, and a set
    // weight hides the character.
    const std::vector<TileCase> cases{
        {"image of 40", R"({"type":"image","data":")" + forty + R"("})", "image", QString::fromStdString(forty), {}, {}},
        {"image of 41", R"({"type":"image","data":")" + fortyOne + R"(","width":80})", "image",
         QString::fromStdString(std::string(40, 'B')) + QChar(0x2026), {"w: 80"}, {}},
        {"image without data", R"({"type":"image"})", "image", "(no data)", {}, {}},
        {"beep default", R"({"type":"beep"})", "beep • times: 1", "", {}, {}},
        {"spacer default", R"({"type":"spacer"})", "spacer • lines: 1", "", {}, {}},
        {"cut default", R"({"type":"cut"})", "cut • full", "", {}, {}},
        {"hr empty weight", R"({"type":"hr","weight":""})", "hr • char: -", "", {}, {}},
        {"hr weight", R"({"type":"hr","weight":"thick","char":"*"})", "hr • thick", "", {}, {}},
        {"cash drawer", R"({"type":"cashdrawer"})", "cashdrawer • open", "", {}, {}},
        {"qrcode", R"({"type":"qrcode","data":"{{x}}","size":4})", "qrcode", "{{x}}", {"size: 4"}, {}},
        {"barcode", R"({"type":"barcode","format":"EAN13","hri":true,"height":8})", "barcode • EAN13 • HRI",
         "(no data)", {"h: 8"}, {}},
        {"barcode default", R"({"type":"barcode","data":"1"})", "barcode • BARCODE", "1", {}, {}},
        {"raw", R"({"type":"raw","hex":"1b 40"})", "raw esc/pos", "1B 40", {}, {}},
        {"raw empty", R"({"type":"raw"})", "raw esc/pos", "(no bytes)", {}, {}},
        {"if", R"({"type":"if","then":[{},{}],"else":[{}]})", "if", "", {"when: (empty)", "then: 2 block(s)", "else: 1 block(s)"}, {}},
        {"if no else", R"({"type":"if","when":"{{a}}","then":[]})", "if", "", {"when: " + leftToRight("{{a}}"), "then: 0 block(s)"}, {}},
        {"row of five shows three", R"({"type":"row","cols":[{"w":2,"text":"A"},{"block":{"text":"B"}},{"text":"C"},{"text":"D"},{"text":"E"}]})",
         "row", "", {}, {"[2] A/1", "[] B/1", "[] C/1"}},
        {"table cells", R"({"type":"table","rowsFrom":"items","row":[{"w":"2","text":"Qty"},{"w":0,"text":"X"},{"w":1}]})",
         "table • rowsFrom: items", "", {}, {"[2] Qty/2", "[0] X/1", "[1] (col)/1"}},
        {"table header first", R"({"type":"table","header":[{"text":"H","w":3}],"row":[{"text":"r"}]})",
         "table • rowsFrom: ", "", {}, {"[3] H/3"}},
        {"repeat of a row", R"({"type":"repeat","from":"items","each":[{"type":"row","cols":[{"text":"N"}]}]})",
         "repeat • from: items", "", {}, {"[1] N/1"}},
        {"repeat of text", R"({"type":"repeat","each":[{"type":"text"}]})", "repeat • from: ", "", {}, {}},
        {"text", R"({"text":"Hello"})", "Hello", "", {}, {}},
        {"empty text", R"({"type":"mystery"})", "(empty)", "", {}, {}},
    };
    for (const auto &c : cases) {
        // Names the failing case in the output, as all of them share the same four checks.
        SCOPED_TRACE(c.name);
        const TileSummary tile = blockTileSummary(Json::parse(c.block));
        EXPECT_EQ(tile.headline, c.headline);
        EXPECT_EQ(tile.mono, c.mono);
        EXPECT_EQ(tile.lines, c.lines);
        EXPECT_EQ(cellTexts(tile), c.cells);
    }
    // Checked apart from the table, because TileCase has no field for the hidden flag.
    EXPECT_TRUE(blockTileSummary(Json::parse(R"({"hidden":true})")).hidden);
}

// A condition block's tile reads in the screens' language, its counts in their digits;
// the condition itself is the layout's own text and reads left to right.
TEST(BlockTiles, AConditionReadsInTheScreensLanguage)
{
    // The language belongs to a shared instance, so both the tile and the expected condition line
    // must be built before it is switched back.
    AppTranslations::instance().setLanguage(QStringLiteral("ar"));
    const TileSummary tile = blockTileSummary(Json::parse(R"({"type":"if","when":"{{store.footer}}","then":[{},{}],"else":[{}]})"));
    // The expected line goes through the same translation key and leftToRight as a tile's
    // condition, so the comparison includes any direction marks around the braces.
    const QString when = trParams(QStringLiteral("template_tile_when"), {{"condition", leftToRight("{{store.footer}}")}});
    // Restored ahead of the checks: the ASSERT below leaves the test on failure, and later tests
    // would otherwise run in Arabic.
    AppTranslations::instance().setLanguage(QStringLiteral("en"));
    EXPECT_EQ(tile.headline, QString::fromUtf8("شرط"));
    // Must stop here on a wrong size, since the next lines index into the list.
    ASSERT_EQ(tile.lines.size(), 3);
    EXPECT_EQ(tile.lines[0], when);
    EXPECT_EQ(tile.lines[1], QString::fromUtf8("فعندئذٍ: ٢ من الكتل"));
    EXPECT_EQ(tile.lines[2], QString::fromUtf8("وإلا: ١ من الكتل"));
}

// Categories are compared by code unit, not alphabetically: "advanced" comes after "Receipt"
// because lower-case "a" (0x61) is greater than "R" (0x52). Within a group the rows keep their
// catalogue order.
TEST(InsertSheet, GroupsSortedByCodeUnits)
{
    QList<BlockCatalogModel> rows;
    const auto add = [&rows](std::optional<QString> category, QString label) {
        BlockCatalogModel row;
        row.category = std::move(category);
        row.label = std::move(label);
        rows << row;
    };
    add(QStringLiteral("Receipt"), "r1");
    // A missing category and an empty one differ: the missing one is filed under "Others", while
    // the empty string below forms its own nameless group, which sorts first.
    add(std::nullopt, "o1");
    add(QStringLiteral("Barcode"), "b1");
    add(QStringLiteral("Receipt"), "r2");
    add(QStringLiteral("advanced"), "a1");
    add(QString(), "e1");
    QStringList seen;
    for (const auto &group : catalogGroups(rows)) {
        QStringList labels;
        // A group holds row numbers into the list it was built from, not the entries themselves,
        // so the list has to stay unchanged while the groups are in use.
        for (int row : group.rows)
            labels << rows.at(row).labelText();
        seen << group.name + ":" + labels.join(',');
    }
    EXPECT_EQ(seen, (QStringList{":e1", "Barcode:b1", "Others:o1", "Receipt:r1,r2", "advanced:a1"}));

    // The title falls back from label to key to the word "Block"; filling the fields in reverse
    // order shows each step.
    BlockCatalogModel titled;
    EXPECT_EQ(catalogEntryTitle(titled), "Block");
    titled.key = QStringLiteral("k");
    EXPECT_EQ(catalogEntryTitle(titled), "k");
    titled.label = QStringLiteral("Label");
    EXPECT_EQ(catalogEntryTitle(titled), "Label");
}

TEST(VariableDialog, ChipLabelsAndSearch)
{
    const auto field = [](std::optional<QString> scope, std::optional<QString> name, std::optional<QString> expr) {
        FieldCatalogModel row;
        row.scope = std::move(scope);
        row.field = std::move(name);
        row.expr = std::move(expr);
        return row;
    };
    const FieldCatalogModel total = field(QStringLiteral("bill"), QStringLiteral("total"), std::nullopt);
    EXPECT_EQ(variableChipLabel(total), "bill.total");
    // Without a scope there is no leading dot, and spaces around the name are dropped.
    EXPECT_EQ(variableChipLabel(field(std::nullopt, QStringLiteral(" qty "), std::nullopt)), "qty");
    // An empty name counts as no name, so the expression is shown even though a scope is set.
    EXPECT_EQ(variableChipLabel(field(QStringLiteral("bill"), QString(), QStringLiteral("a + b"))), "a + b");
    EXPECT_EQ(variableChipLabel(field(std::nullopt, std::nullopt, std::nullopt)), "") << "shown as (unknown)";
    // The search ignores case and accepts a part of the label; a query of blanks only, as on the
    // next line, filters nothing out.
    EXPECT_TRUE(variableMatches(total, QStringLiteral("TOT")));
    EXPECT_TRUE(variableMatches(total, QStringLiteral("  ")));
    EXPECT_FALSE(variableMatches(total, QStringLiteral("qty")));
}

// The caret lands right after the token, which is 14 characters long with its braces. Replacing
// from position 4 gives 4 + 14 = 18, and appending to the 7 characters of "Total: " gives 21. A
// start and end of -1 mean that the field has no selection, a reversed pair is put in order, and
// positions past the end are pulled back to the text's length: 9 becomes 2 in "AB", so the caret
// is at 16.
TEST(VariableDialog, TokenGoesAtTheSelection)
{
    struct Case
    {
        const char *name;
        QString text;
        int start, end;
        QString out;
        int caret;
    };
    const std::vector<Case> cases{
        {"no selection appends", "Total: ", -1, -1, "Total: {{bill.total}}", 21},
        {"caret inserts", "AB", 1, 1, "A{{bill.total}}B", 15},
        {"selected word replaced", "Pay WORD now", 4, 8, "Pay {{bill.total}} now", 18},
        {"reversed selection", "Pay WORD now", 8, 4, "Pay {{bill.total}} now", 18},
        {"past the end clamped", "AB", 9, 9, "AB{{bill.total}}", 16},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The expression is passed with blanks around it on purpose; the token must come out
        // without them.
        const auto inserted = insertVariableToken(c.text, c.start, c.end, QStringLiteral(" bill.total "));
        EXPECT_EQ(inserted.text, c.out);
        EXPECT_EQ(inserted.caret, c.caret);
    }
}

TEST(EditorScreen, WidthRules)
{
    // The pairs stand on both sides of each limit. The limits 350, 450 and 600 belong to the
    // larger size, and 449.5 still gets 10, so a fractional width is not rounded up first.
    for (const auto &[width, size] : std::vector<std::pair<double, int>>{{349, 8}, {350, 10}, {449.5, 10}, {450, 12}, {599, 12}, {600, 14}}) {
        SCOPED_TRACE(width);
        EXPECT_EQ(previewFontSize(width), size);
    }
    // Unlike the font limits, 800 itself still belongs to the narrow layout.
    EXPECT_FALSE(showsTwoPanes(800));
    EXPECT_TRUE(showsTwoPanes(801));
}

} // namespace template_widget_rules_test
