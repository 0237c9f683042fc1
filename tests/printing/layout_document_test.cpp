// The text rules and the block sanitiser of layout documents, and how the
// printer renderer applies them.
#include "json/ordered_json.h"
#include "printing/layout/escpos_layout_renderer.h"
#include "printing/layout/layout_sanitizer.h"

#include <gtest/gtest.h>

using namespace orvek::printing::layout;

namespace {

// Json keeps members in the order they were written, which the comparisons of dumped text below
// depend on.
Json parse(const char *text) { return Json::parse(text); }

TEST(LayoutText, WrapsAndAlignsByCodePoints)
{
    // The cut falls after exactly 10 characters, even inside a word; wrapWords is the one that
    // looks for blanks. When centring leaves an odd number of blanks, the extra one goes to the
    // right: 8 - 3 = 5 splits into 2 and 3. Each emoji is two UTF-16 units but counts as one
    // character, so two of them fit a width of 2. A width of 0 gives no lines at all.
    EXPECT_EQ(wrapToWidth("Hello World", 10), (QStringList{"Hello Worl", "d"}));
    EXPECT_EQ(alignOne("d", 10, "left"), "d         ");
    EXPECT_EQ(alignOne("abc", 7, "center"), "  abc  ");
    EXPECT_EQ(alignOne("abc", 8, "center"), "  abc   ");
    EXPECT_EQ(alignOne("abc", 5, "Center"), "abc  ") << "alignment is compared exactly";
    EXPECT_EQ(alignOne("abc", 5, "right"), "  abc");
    EXPECT_EQ(wrapToWidth(QString::fromUtf8("😀😀😀"), 2).first(), QString::fromUtf8("😀😀"));
    EXPECT_TRUE(wrapToWidth("abc", 0).isEmpty());
    EXPECT_EQ(wrapToWidth("a\r\nb\rc", 5), (QStringList{"a", "b", "c"}));
}

TEST(LayoutText, PlaceholdersResolveThroughObjectsOnly)
{
    // A null value, a missing member and a step into an array all count as unresolved, and by
    // default the placeholder then stays as written. A name with a hyphen is not resolved even
    // though the data has that member.
    const Json data = parse(R"({"customer": {"name": "Ann", "age": null}, "items": [1], "n": 12.5, "k": 3})");
    EXPECT_EQ(interpolate("{{ customer.name }}", Json(), data), "Ann");
    EXPECT_EQ(interpolate("{{customer.age}}", Json(), data), "{{customer.age}}");
    EXPECT_EQ(interpolate("{{customer.phone}}", Json(), data), "{{customer.phone}}");
    EXPECT_EQ(interpolate("{items.0}", Json(), data), "{items.0}");
    EXPECT_EQ(interpolate("{n} x {k}", Json(), data), "12.5 x 3");
    EXPECT_EQ(interpolate("{{name}}", parse(R"({"name": "row"})"), data), "row") << "the scope comes first";
    EXPECT_EQ(interpolate("{{a-b}}", Json(), parse(R"({"a-b": 1})")), "{{a-b}}");

    // Paper drops what found nothing and says so; single braces may be meant as written.
    struct Dropped
    {
        const char *text;
        const char *printed;
        bool missed;
    };
    // Only double braces are dropped and reported as missed. The text around them stays, so the
    // blank after Ann is kept, and a missing {x} neither disappears nor sets the flag.
    const Dropped dropped[] = {
        {"Tel: {{customer.phone}}", "Tel: ", true},
        {"{{customer.age}}", "", true},
        {"{{customer.name}} {{customer.phone}}", "Ann ", true},
        {"{{customer.name}} {x}", "Ann {x}", false},
        {"Size {L}", "Size {L}", false},
    };
    for (const auto &c : dropped) {
        // Starts as the opposite of the expected answer, so a call that never writes the flag
        // fails in both directions.
        bool missed = !c.missed;
        EXPECT_EQ(interpolate(c.text, Json(), data, Unresolved::Dropped, &missed), c.printed) << c.text;
        EXPECT_EQ(missed, c.missed) << c.text;
    }
}

TEST(LayoutText, TruthinessWidthsAndDocumentSettings)
{
    // Blanks around the text and its case are ignored, but the comparison is with fixed words, not
    // numbers: 0 is false while 0.0 is true. A placeholder left unresolved is ordinary text and
    // therefore true.
    for (const char *falsy : {"", " 0 ", "false", "NULL", "[]", "{}"})
        EXPECT_FALSE(isTruthy(falsy)) << falsy;
    for (const char *truthy : {"0.0", "{{flag}}", "no"})
        EXPECT_TRUE(isTruthy(truthy)) << truthy;

    // Each column gets its share rounded down and the last one takes the rest, so the widths
    // always add up to the line: weights 1 and 2 of 10 give 3 and 7. A missing weight counts as 1,
    // a numeric string is read as its number, and 1.9 is cut to 1, which makes 9 columns split
    // into 6 and 3.
    EXPECT_EQ(cellWidths(parse(R"([{"w": 1}, {"w": 2}])"), 10), (std::vector<int>{3, 7}));
    EXPECT_EQ(cellWidths(parse(R"([{}, {}, {}])"), 10), (std::vector<int>{3, 3, 4}));
    EXPECT_EQ(cellWidths(parse(R"([{"w": "2"}, {"w": 1.9}])"), 9), (std::vector<int>{6, 3}));

    // A setting that is no usable number is passed over and the next place is tried, so abc and
    // null do not hide a valid width elsewhere. A string of digits is accepted, a fraction type
    // such as 48.0 is not. Unlike alignOne, defaultAlign ignores case, and it falls back to left
    // for an unknown word.
    EXPECT_EQ(charsPerLine(parse(R"({"settings": {"cpl": "abc"}, "printer": {"width_chars": 32}})")), 32);
    EXPECT_EQ(charsPerLine(parse(R"({"printer": {"width": "40", "width_chars": null}})")), 40);
    EXPECT_EQ(charsPerLine(parse(R"({"printer": {"width_chars": 48.0}})")), std::nullopt);
    EXPECT_EQ(charsPerLine(parse(R"({"charsPerLine": "32"})")), 32);
    EXPECT_EQ(defaultAlign(parse(R"({"defaultStyle": {"align": "RIGHT"}})")), "right");
    EXPECT_EQ(defaultAlign(parse(R"({"defaultStyle": {"align": "middle"}})")), "left");
}

// A row as a receipt's item table lays it out on 48 characters (weights 5, 2, 3, 3).
std::vector<RowCell> receiptItemRow(const char *name, const char *qty, const char *rate, const char *amount)
{
    // Text, first column, width and alignment of each cell. The weights add up to 13, so 48 * 5 /
    // 13 gives 18, then 7 and 11, and the last cell takes the remaining 12; each cell starts where
    // the one before it ends.
    return std::vector<RowCell>{{name, 0, 18, "left"}, {qty, 18, 7, "right"}, {rate, 25, 11, "right"},
                                {amount, 36, 12, "right"}};
}

// A receipt row's cells: every character printed, no two cells run together.
TEST(LayoutText, RowCellsNeverRunIntoEachOther)
{
    struct Case
    {
        const char *name;
        std::vector<RowCell> cells;
        size_t lines;       // how many printed lines the row takes
        const char *first;  // the first line exactly, or null to skip
    };
    // The 15 characters of the large amount do not fit its 12 columns. With a blank between cells,
    // amount, rate and quantity take 15 + 1 + 10 + 1 + 5 = 32, which leaves 16 of the 48 for the
    // name and its gap, so Saffron still fits on one line. Two cells that fill their columns edge
    // to edge have no room for a blank, so the row needs a second line.
    const std::vector<Case> cases{
        {"fits as it is", receiptItemRow("Masala Tea", "2", "30.00", "60.00"), 1,
         "Masala Tea              2      30.00       60.00"},
        {"a full name beside a short quantity", receiptItemRow("Cardamom Tea Large", "2", "30.00", "60.00"), 1,
         "Cardamom Tea Large      2      30.00       60.00"},
        {"the largest line takes room from the name", receiptItemRow("Saffron", "99999", "9999999.99", "999989999000.01"),
         1, "Saffron         99999 9999999.99 999989999000.01"},
        {"a long name and a long amount wrap", receiptItemRow("Cardamom Tea Extra Large Pot", "99999", "9999999.99",
                                                       "999989999000.01"), 2, nullptr},
        {"two full right-aligned cells", {{"12345", 0, 5, "right"}, {"67890", 5, 5, "right"}}, 2, nullptr},
        {"full left then full left", {{"ab", 0, 2, "left"}, {"cd", 2, 2, "left"}}, 2, nullptr},
        {"centred cells with room", {{"ab", 0, 4, "center"}, {"cd", 4, 4, "center"}}, 1, " ab  cd "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Called without a fit mode, so cells may give up room to their neighbours;
        // TableRowsKeepTheirColumns covers the other mode.
        const auto lines = fitRow(c.cells);
        EXPECT_EQ(lines.size(), c.lines);
        if (c.first && !lines.empty())
            EXPECT_EQ(composeCells(lines.front()), QString::fromLatin1(c.first));
        // Each cell's pieces, read in line order, give its whole text back, and every
        // word of a printed line belongs to one cell only.
        std::vector<QString> rebuilt(c.cells.size());
        for (const auto &line : lines) {
            // Built from the cells' own words and compared with the words of the composed line: if
            // ab and cd ran together, the line would hold the single word abcd and the lists would
            // differ.
            QStringList expectedWords;
            for (size_t i = 0; i < line.size(); ++i) {
                rebuilt[i] += line[i].text;
                expectedWords += line[i].text.split(u' ', Qt::SkipEmptyParts);
            }
            EXPECT_EQ(composeCells(line).split(u' ', Qt::SkipEmptyParts), expectedWords) << composeCells(line).toStdString();
            int width = 0;
            // Finds the right edge of the furthest cell, since moving room between cells must not
            // make the line wider than the row was.
            for (const auto &cell : line)
                width = std::max(width, cell.column + cell.width);
            EXPECT_LE(width, c.cells.back().column + c.cells.back().width) << "the row keeps its width";
        }
        for (size_t i = 0; i < c.cells.size(); ++i)
            EXPECT_EQ(rebuilt[i], c.cells[i].text);
    }
}

TEST(LayoutSanitizer, CatalogueSchemasBecomeBlocks)
{
    struct Case
    {
        const char *schema;
        const char *block;
    };
    // Values may come from a const or the first enum entry under properties. A null or wrongly
    // typed value gets the default, so format 7 becomes CODE128. Widths are cut to whole numbers,
    // a single block under then becomes a list, and a column that is no object is dropped. A
    // nested block without a type becomes text and takes the cell's text, but not its alignment:
    // right on the cell still gives left in the block. An unknown type such as gauge becomes a
    // text block showing its label.
    const Case cases[] = {
        {R"({"properties": {"type": {"const": "spacer"}}, "count": "3"})", R"({"type":"spacer","lines":3})"},
        {R"({})", R"({"type":"text","text":"Sample","style":{"align":"left","bold":false}})"},
        {R"({"type": "hr", "weight": null})", R"({"type":"hr","weight":"normal"})"},
        {R"({"type": "hr", "ch": "="})", R"({"type":"hr","char":"="})"},
        {R"({"type": "barcode", "properties": {"format": {"enum": ["ean13"]}}})",
         R"({"type":"barcode","data":"","format":"EAN13","width":0,"height":6})"},
        {R"({"type": "barcode", "format": 7, "hri": true})",
         R"({"type":"barcode","data":"","format":"CODE128","width":0,"height":6,"hri":true})"},
        {R"({"type": "table", "columns": [{"width": 2.9, "text": "Qty", "align": "RIGHT"}]})",
         R"({"type":"table","rowsFrom":"","row":[{"w":2,"text":"Qty","align":"right"}]})"},
        {R"({"type": "if", "then": {"type": "cut"}})",
         R"({"type":"if","when":"","then":[{"type":"cut","mode":"full"}],"else":[]})"},
        {R"({"type": "raw", "bytes": "1b 40"})", R"({"type":"raw","hex":"1B 40"})"},
        {R"({"type": "row", "cols": [{"text": "A", "align": "middle"}, 5]})",
         R"({"type":"row","cols":[{"w":1,"text":"A","align":"left"}]})"},
        {R"({"type": "row", "cols": [{"w": 2, "text": "T", "align": "right", "block": {"style": {"bold": true}}}]})",
         R"({"type":"row","cols":[{"w":2,"block":{"type":"text","text":"T","style":{"align":"left","bold":true}}}]})"},
        {R"({"type": "gauge", "label": "L"})", R"({"type":"text","text":"L","style":{"align":"left","bold":false}})"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.schema);
        // The result is compared as dumped text, so the order of the members matters as well as
        // their values.
        const auto block = sanitizeBlockSchema(parse(c.schema));
        ASSERT_TRUE(block);
        EXPECT_EQ(block->dump(), c.block);
    }
    // Cells given as something other than a list yield no block, unlike a missing or odd single
    // value, which gets a default.
    EXPECT_FALSE(sanitizeBlockSchema(parse(R"({"type": "row", "cols": "A"})")));
    EXPECT_FALSE(sanitizeBlockSchema(parse(R"({"type": "table", "header": {}})")));
    EXPECT_FALSE(sanitizeBlockSchema(Json(7))) << "a schema that is no object";
}

// A table keeps its columns: a long name goes on below in its own column, and only a
// word longer than its column (a long amount) takes room from its neighbours.
TEST(LayoutText, TableRowsKeepTheirColumns)
{
    struct Case
    {
        const char *name;
        std::vector<RowCell> cells;
        QStringList printed;
    };
    // What a row whose name fits prints: the figures' places.
    const auto fitting = [](const char *name, const char *qty, const char *rate, const char *amount) {
        // If the row takes more than one line this returns an empty string, which then fails the
        // comparison instead of hiding the wrap.
        const auto lines = fitRow(receiptItemRow(name, qty, rate, amount), RowFit::KeepColumns);
        return lines.size() == 1 ? composeCells(lines.front()) : QString();
    };
    // Chicken Biryani Family would need 22 of the name's 18 columns, so the break comes after
    // Biryani. The long word is cut after 17 characters, which keeps one blank free in its column.
    // Lines below the first are padded to the full 48: 11 + 37 and 17 + 31. After the
    // right-aligned 12, one of the next cell's four columns goes to a blank, so ab cd no longer
    // fits and wraps under itself.
    const std::vector<Case> cases{
        {"a long name wraps at its blanks",
         receiptItemRow("Chicken Biryani Family Pack", "2", "30.00", "60.00"),
         {fitting("Chicken Biryani", "2", "30.00", "60.00"), "Family Pack" + QString(37, u' ')}},
        {"a word longer than the name column is cut in it",
         receiptItemRow("Supercalifragilisticexpialidocious", "1", "5.00", "5.00"),
         {fitting("Supercalifragilis", "1", "5.00", "5.00"), "ticexpialidocious" + QString(31, u' ')}},
        {"a name after a right-aligned cell keeps a blank before it",
         {{"12", 0, 2, "right"}, {"ab cd", 2, 4, "left"}},
         {"12 ab ", "   cd "}},
        {"a long amount still takes room", receiptItemRow("Saffron", "99999", "9999999.99", "999989999000.01"),
         {"Saffron         99999 9999999.99 999989999000.01"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList printed;
        for (const auto &line : fitRow(c.cells, RowFit::KeepColumns))
            printed << composeCells(line);
        EXPECT_EQ(printed, c.printed);
    }
    // Family Pack is exactly 11 characters and still fits. Empty text gives one empty line rather
    // than none.
    EXPECT_EQ(wrapWords("Family Pack Extra", 11), (QStringList{"Family Pack", "Extra"}));
    EXPECT_EQ(wrapWords("", 4), (QStringList{""}));
}

TEST(EscPosRenderer, PrintsEveryTableRowAndSkipsHiddenBlocks)
{
    const Json layout = parse(R"({"printer": {"width_chars": 20}, "blocks": [
        {"type": "text", "text": "Head", "style": {"align": "center", "bold": true}},
        {"type": "text", "text": "secret", "hidden": true},
        {"type": "table", "rowsFrom": "items", "header": [{"w": 3, "text": "Item"}, {"w": 1, "text": "Q", "align": "right"}],
         "row": [{"w": 3, "text": "{{name}}"}, {"w": 1, "text": "{{qty}}", "align": "right"}]},
        {"type": "repeat", "from": "nums", "each": [{"type": "text", "text": "n={{value}}"}]},
        {"type": "if", "when": "{{flag}}", "then": [{"type": "text", "text": "yes"}], "else": [{"type": "text", "text": "no"}]}
    ]})");
    // Seven rows, so that a table which stopped after a few sample rows would be noticed.
    Json items = Json::array();
    for (int i = 1; i <= 7; ++i)
        items.push_back({{"name", "item" + std::to_string(i)}, {"qty", i}});
    // The list nums holds plain numbers, which the repeated block reaches through the name value.
    // The flag is turned into the text false, which selects the else branch.
    const auto printed = renderEscPos(layout, Json{{"items", items}, {"nums", {1, 2}}, {"flag", false}});

    const QStringList lines = printed.preview.split(u'\n');
    // One heading, the table header with its rule, seven items, two repeats and the else line make
    // 13; the hidden block adds none. Asserted because the checks below index into the list.
    ASSERT_EQ(lines.size(), 1 + 2 + 7 + 2 + 1);
    EXPECT_EQ(lines[0], "        Head        ");
    // The 20 columns split into 15 and 5, so Item is followed by 11 blanks and Q by none.
    EXPECT_EQ(lines[1], "Item" + QString(11, u' ') + "    Q") << "weights 3 and 1 of 20 columns";
    EXPECT_EQ(lines[9], "item7" + QString(10, u' ') + "    7");
    EXPECT_EQ(lines[10], "n=1                 ");
    EXPECT_EQ(lines[12], "no                  ");
    EXPECT_FALSE(printed.escpos.contains("secret"));
    // The literal is split because E is a hex digit and would otherwise join the escape before it.
    // The heading is centred by the blanks in front of it, which are part of the bytes sent.
    EXPECT_TRUE(printed.escpos.contains(QByteArray("\x1b" "E\x01", 3) + "        Head")) << "bold on for the heading";
    EXPECT_EQ(printed.widthChars, 20);
}

// Odd documents print as the shop expects rather than as written.
TEST(EscPosRenderer, OddDocumentsPrintSafely)
{
    const Json items = parse(R"({"items": [{"n": "x"}]})");
    struct Case
    {
        const char *name;
        const char *layout;
        int widthChars;     // of the answer
        const char *preview;
    };
    // Widths of 0 and 1000000000 fall back to 48, while 256 is still taken. An empty header list
    // prints nothing, but a missing one prints the row cells as a heading with their placeholders
    // blank, followed by a rule. A text line with an unresolved double-brace placeholder
    // disappears completely, including the words around it. Blocks without a type are handled as
    // text here.
    const Case cases[] = {
        {"a width of 0 is the paper's", R"({"printer": {"width_chars": 0}, "blocks": [{"type": "hr"}]})", 48, nullptr},
        {"a huge width is the paper's", R"({"printer": {"width_chars": 1000000000}, "blocks": [{"type": "hr"}]})", 48, nullptr},
        {"256 columns is a width", R"({"printer": {"width_chars": 256}, "blocks": [{"type": "hr"}]})", 256, nullptr},
        {"an empty header prints none",
         R"({"printer": {"width_chars": 4}, "blocks": [{"type": "table", "rowsFrom": "items", "header": [], "row": [{"text": "{{n}}"}]}]})",
         4, "x   "},
        {"an absent header repeats the row, with nothing for its placeholders",
         R"({"printer": {"width_chars": 5}, "blocks": [{"type": "table", "rowsFrom": "items", "row": [{"text": "{{n}}"}]}]})",
         5, "     \n-----\nx    "},
        {"a line whose placeholder finds nothing is left out, a condition on it is false",
         R"({"printer": {"width_chars": 6}, "blocks": [{"text": "a"}, {"text": "Of: {{bill.refund_of}}"},
             {"type": "if", "when": "{{bill.refund_of}}", "then": [{"text": "then"}], "else": [{"text": "else"}]}]})",
         6, "a     \nelse  "},
        {"a placeholder names the list",
         R"({"printer": {"width_chars": 2}, "blocks": [{"type": "repeat", "from": "{{items}}", "each": [{"text": "{{n}}"}]}]})",
         2, "x "},
        {"a spacer prints at most 50 lines",
         R"({"printer": {"width_chars": 2}, "blocks": [{"type": "spacer", "lines": 1e300}, {"text": "b"}]})", 2, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto printed = renderEscPos(parse(c.layout), items);
        EXPECT_EQ(printed.widthChars, c.widthChars);
        // Cases without a preview check only the width, where the full text would be long.
        if (c.preview) {
            EXPECT_EQ(printed.preview, QString::fromUtf8(c.preview));
        }
    }
    // Fifty lines are joined by 49 line breaks; the huge count must be capped before it is turned
    // into an integer.
    EXPECT_EQ(renderEscPos(parse(R"({"blocks": [{"type": "spacer", "lines": 1e300}]})"), items).preview.count(u'\n'), 49);

    const auto raw = [](const char *hex) {
        return renderEscPos(Json{{"blocks", {{{"type", "raw"}, {"hex", hex}}}}}, Json::object()).escpos;
    };
    // What a document without blocks sends. Each raw case is compared with these bytes, so the
    // test does not depend on what the renderer puts first.
    const QByteArray plain = renderEscPos(Json{{"blocks", Json::array()}}, Json::object()).escpos;
    // Blanks between pairs are ignored and lower-case digits accepted. One bad digit discards the
    // whole block, including the valid 1B before it, so half a command never reaches the printer.
    EXPECT_EQ(raw("1B 40 0a"), plain + QByteArray("\x1b\x40\x0a", 3));
    EXPECT_EQ(raw("1B 4"), plain) << "an odd digit sends nothing";
    EXPECT_EQ(raw("1B ZZ"), plain) << "a stray character sends nothing";
}

} // namespace
