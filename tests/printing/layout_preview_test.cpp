// The editor's preview of layout documents: what each block shows at a given
// width, the limits that keep odd documents harmless, and that the preview and the
// printer read one document the same way.
#include "json/ordered_json.h"
#include "printing/layout/escpos_layout_renderer.h"
#include "printing/layout/layout_preview.h"
#include "printing/layout/layout_sanitizer.h"

#include <gtest/gtest.h>

#include <random>

using namespace orvek::printing::layout;

namespace {

Json previewJson(const char *text) { return Json::parse(text); }

// Keeps only the text of each line and drops its bold flag, so comparisons made through it say
// nothing about bold.
QStringList texts(const std::vector<StyledLine> &lines)
{
    QStringList out;
    for (const auto &line : lines)
        out << line.text;
    return out;
}

// Both need n to be at least 2, as the two frame characters are taken off before the rest is
// filled. boxLine centres with alignOne, the renderers' own helper, so the box cases check frame
// and placement, while the centring itself is pinned by the "abc" at width 8 case.
QString boxEdge(int n) { return u'+' + QString(n - 2, u'-') + u'+'; }
QString boxLine(int n, const QString &text = {}) { return u'|' + alignOne(text, n - 2, "center") + u'|'; }

// A document whose "if" holds an "if" ... `levels` deep, the innermost a text.
Json nestedIfs(int levels)
{
    // Built from the inside out, starting with the text. The text ends up one level below the last
    // "if": nestedIfs(63) puts it at block level 64.
    Json inner{{"type", "text"}, {"text", "deep"}};
    for (int i = 0; i < levels; ++i) {
        Json wrapper = Json::object();
        wrapper["type"] = "if";
        wrapper["when"] = "1";
        wrapper["then"] = Json::array();
        // Moving instead of copying keeps the cost of a round the same at any depth. Copying the
        // whole inner document each time would make the 10000 level call grow with the square of
        // the depth.
        wrapper["then"].push_back(std::move(inner));
        inner = std::move(wrapper);
    }
    Json layout = Json::object();
    layout["blocks"] = Json::array();
    layout["blocks"].push_back(std::move(inner));
    return layout;
}

TEST(LayoutPreview, DocumentsBecomeLines)
{
    const QString qrLines = [] {
        QStringList lines{boxEdge(20)};
        for (int i = 0; i < 12; ++i)
            lines << boxLine(20, i == 5 ? "[QR CODE]" : i == 6 ? "pay" : "");
        lines << boxEdge(20);
        return lines.join(u'\n');
    }();
    // The width n goes to the renderer as written here, even when it is zero, negative or huge.
    // Empty lines show up in the joined text as neighbouring line breaks.
    struct Case
    {
        const char *name;
        const char *layout;
        const char *data;
        int n;
        QString lines; // joined by "\n"
    };
    // Row weights 1 and 2 at width 10 give 10 * 1 / 3 = 3 columns to the first cell and the
    // remaining 7 to the last. Weights beyond int are first held at its maximum, and two of those
    // would overflow a 32-bit sum; added in 64 bits they halve the 4 columns. A table without a
    // "header" makes one from its row cells, cut to the width ("{{n" at 3), while an empty list
    // means no header. Lists with no elements show three samples with their placeholders left as
    // written, and longer ones stop at five.
    const Case cases[] = {
        {"no word wrap", R"({"blocks": [{"text": "Hello World"}]})", "{}", 10, "Hello Worl\nd         "},
        {"centre puts the odd blank right", R"({"blocks": [{"text": "abc", "style": {"align": "center"}}]})", "{}", 8,
         "  abc   "},
        {"alignment is compared exactly", R"({"blocks": [{"text": "abc", "style": {"align": "CENTER"}}]})", "{}", 5,
         "abc  "},
        {"document default alignment", R"({"defaultStyle": {"align": "right"}, "blocks": [{"text": "ab"}]})", "{}", 4,
         "  ab"},
        {"placeholders", R"({"blocks": [{"text": "{{ customer.name }}|{{customer.age}}|{items.0}"}]})",
         R"({"customer": {"name": "Ann", "age": null}, "items": [1]})", 40, "Ann|{{customer.age}}|{items.0}" + QString(10, u' ')},
        {"unresolved condition is true", R"({"blocks": [{"type": "if", "when": "{{flag}}", "then": [{"text": "T"}], "else": [{"text": "E"}]}]})",
         "{}", 1, "T"},
        {"false condition", R"({"blocks": [{"type": "if", "when": "{{flag}}", "then": [{"text": "T"}], "else": [{"text": "E"}]}]})",
         R"({"flag": []})", 1, "E"},
        {"0.0 is true", R"({"blocks": [{"type": "if", "when": "{{flag}}", "then": {"text": "T"}, "else": [{"text": "E"}]}]})",
         R"({"flag": 0.0})", 1, "T"},
        {"row weights", R"({"blocks": [{"type": "row", "cols": [{"w": 1, "text": "a"}, {"w": "2", "text": "b", "align": "right"}]}]})",
         "{}", 10, "a  " "      b"},
        {"huge weights summed in 64 bits",
         R"({"blocks": [{"type": "row", "cols": [{"w": 2147483647, "text": "a"}, {"w": 1e300, "text": "b"}]}]})", "{}", 4,
         "a b "},
        {"qr code box", R"({"blocks": [{"type": "qrcode", "data": "pay"}]})", "{}", 20, qrLines},
        {"cashdrawer unframed below 4", R"({"blocks": [{"type": "cashdrawer"}]})", "{}", 3, "[CASHDRAWER OPEN]"},
        {"cut", R"({"blocks": [{"type": "cut"}]})", "{}", 48, QString(23, QChar(0x2702))},
        {"cut at 2 is empty", R"({"blocks": [{"type": "cut"}, {"text": "x"}]})", "{}", 2, "\nx "},
        {"beep clamps", R"({"blocks": [{"type": "beep", "times": 9}, {"type": "beep", "times": 0}]})", "{}", 48,
         "[BEEP x5]\n[BEEP x1]"},
        {"image without size", R"({"blocks": [{"type": "image", "width": 200}]})", "{}", 4,
         boxEdge(4) + "\n" + boxLine(4) + "\n" + boxLine(4) + "\n" + boxLine(4) + "\n" + boxLine(4, "IMAGE") + "\n"
             + boxLine(4) + "\n" + boxLine(4) + "\n" + boxLine(4) + "\n" + boxLine(4) + "\n" + boxEdge(4)},
        {"raw", R"({"blocks": [{"type": "raw", "hex": "1b 40"}]})", "{}", 30,
         boxEdge(30) + "\n" + boxLine(30) + "\n" + boxLine(30, "[RAW ESC/POS: 1B 40]") + "\n" + boxLine(30) + "\n"
             + boxEdge(30)},
        {"table of 7 shows 5", R"({"blocks": [{"type": "table", "rowsFrom": "items", "row": [{"text": "{{n}}"}]}]})",
         R"({"items": [{"n": 1}, {"n": 2}, {"n": 3}, {"n": 4}, {"n": 5}, {"n": 6}, {"n": 7}]})", 3,
         "{{n\n---\n1  \n2  \n3  \n4  \n5  "},
        {"empty table shows samples", R"({"blocks": [{"type": "table", "rowsFrom": "items", "header": [{"text": "H"}], "row": [{"text": "{{n}}"}]}]})",
         R"({"items": []})", 5, "H    \n-----\n{{n}}\n{{n}}\n{{n}}"},
        {"empty header shows none", R"({"blocks": [{"type": "table", "rowsFrom": "items", "header": [], "row": [{"text": "{{n}}"}]}]})",
         R"({"items": [{"n": 1}]})", 3, "1  "},
        {"placeholder as the rows path", R"({"blocks": [{"type": "table", "rowsFrom": "{{items}}", "header": [], "row": [{"text": "{{n}}"}]}]})",
         R"({"items": [{"n": 1}]})", 3, "1  "},
        {"repeat over numbers", R"({"blocks": [{"type": "repeat", "from": "{{ nums }}", "each": [{"text": "{{value}}"}, {"type": "spacer"}]}]})",
         R"({"nums": [1, 2]})", 2, "1 \n2 "},
        {"repeat over nothing repeats samples", R"({"blocks": [{"type": "repeat", "from": "none", "each": [{"text": "s"}]}]})",
         "{}", 1, "s\ns\ns"},
        {"trailing spacer dropped", R"({"blocks": [{"text": "a"}, {"type": "spacer", "lines": 2}, {"text": "b"}, {"type": "spacer", "lines": 3}]})",
         "{}", 1, "a\n\n\nb"},
        {"a spacer holds at 50 lines", R"({"blocks": [{"type": "spacer", "lines": 1000000}, {"text": "b"}]})", "{}", 1,
         QString(50, u'\n') + "b"},
        {"width held at 256", R"({"blocks": [{"type": "hr"}]})", "{}", 1000000000, QString(256, u'-')},
        {"no width", R"({"blocks": [{"type": "hr"}, {"text": "abc"}, {"type": "cut"}, {"type": "qrcode"}]})", "{}", 0,
         "\n\n[QR CODE]"},
        {"negative width", R"({"blocks": [{"type": "row", "cols": [{"text": "a"}]}, {"type": "beep"}]})", "{}", -5,
         "\n[BEEP x1]"},
        {"hidden blocks and non-objects", R"({"blocks": [{"text": "a", "hidden": true}, 5, {"text": "b"}]})", "{}", 1, "b"},
    };
    // The trace prints the name of the case with a failure, as the loop runs all of them inside
    // one test.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The width is not passed through previewWidth first, so the cases at 1000000000, 0 and -5
        // exercise the limits inside the renderer itself.
        const auto lines = renderPreviewStyled(previewJson(c.layout), previewJson(c.data), c.n);
        EXPECT_EQ(texts(lines).join(u'\n'), c.lines);
    }
}

TEST(LayoutPreview, BoldMarksAndBoxes)
{
    // At width 4 the two cells without weights get 2 columns each. The second cell's "block"
    // replaces its own text "d" with "D", which gives "c D ".
    const auto lines = renderPreviewStyled(previewJson(R"({"blocks": [
        {"text": "a", "bold": true},
        {"text": "b", "style": {"bold": true}},
        {"type": "row", "cols": [{"text": "c"}, {"text": "d", "block": {"text": "D", "bold": true}}]},
        {"type": "hr"}]})"), Json::object(), 4);
    // An ASSERT, because the checks below index the first four lines and would read past the end
    // of a shorter list.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], (StyledLine{"a   ", false})) << "bold outside style is not bold";
    EXPECT_EQ(lines[1], (StyledLine{"b   ", true}));
    EXPECT_EQ(lines[2], (StyledLine{"c D ", true})) << "a block cell's own text, one bold cell makes the line bold";
    // The bold of the row above must not carry over to the line after it.
    EXPECT_FALSE(lines[3].bold);

    // Width 10 leaves 8 columns inside the frame, so ten letters are cut to "abcdefgh". One text
    // in 4 inner lines starts at (4 - 1) / 2 = 1, rounded down, which is the second inner line.
    EXPECT_EQ(renderBox(10, 4, {"abcdefghij"}),
              (QStringList{boxEdge(10), boxLine(10), boxLine(10, "abcdefgh"), boxLine(10), boxLine(10), boxEdge(10)}));
    // Two edges and one inner line, although three texts were given: the height wins over the
    // number of texts.
    EXPECT_EQ(renderBox(10, 1, {"a", "b", "c"}).size(), 3) << "texts below the last line are dropped";
    // Below width 4 there is no frame and the height is ignored; the texts come back as they are,
    // like the cash drawer case at width 3.
    EXPECT_EQ(renderBox(3, 5, {"x"}), QStringList{"x"});
}

TEST(LayoutPreview, WidthsAndNestingLimits)
{
    // A positive width from the caller wins over the one in the document; 0 means the document is
    // searched.
    EXPECT_EQ(previewWidth(32, previewJson(R"({"printer": {"width": 40}})")), 32);
    EXPECT_EQ(previewWidth(0, previewJson(R"({"settings": {"cpl": "abc"}, "printer": {"width_chars": 32}})")), 48)
        << "a text that does not parse ends the search";
    // A fractional number, unlike a text that does not parse, is passed over, and the search goes
    // on to the printer's 32.
    EXPECT_EQ(previewWidth(0, previewJson(R"({"settings": {"cpl": 1.5}, "printer": {"width_chars": 32}})")), 32);
    EXPECT_EQ(previewWidth(0, previewJson(R"({"charsPerLine": "40"})")), 40);
    // The limit of 256 holds for a width found in the document and, in the next check, for one
    // given by the caller.
    EXPECT_EQ(previewWidth(0, previewJson(R"({"charsPerLine": 1000000000})")), 256);
    EXPECT_EQ(previewWidth(1000000000, Json::object()), 256);

    // 63 levels of "if" and the text make exactly 64 block levels, the deepest that still shows.
    const auto shallow = renderPreviewStyled(nestedIfs(63), Json::object(), 4);
    EXPECT_EQ(texts(shallow), QStringList{"deep"}) << "64 levels still show";
    // One more "if" moves the text to level 65. An "if" writes no line of its own, so nothing is
    // left at all.
    EXPECT_TRUE(renderPreviewStyled(nestedIfs(64), Json::object(), 4).empty());
    EXPECT_TRUE(renderPreviewStyled(nestedIfs(10000), Json::object(), 4).empty()) << "walks 64 levels, no further";

    // Numbers outside the range of int are held at its ends, whether they come as doubles, 64-bit
    // integers or text.
    EXPECT_EQ(toInt(Json(1e300), 0), std::numeric_limits<int>::max());
    EXPECT_EQ(toInt(Json(-1e300), 0), std::numeric_limits<int>::min());
    // Two to the power of 40 has only zeros in its low 32 bits, so plain truncation would give 0
    // here instead of the maximum.
    EXPECT_EQ(toInt(Json(std::int64_t(1) << 40), 0), std::numeric_limits<int>::max());
    EXPECT_EQ(toInt(Json("99999999999"), 0), std::numeric_limits<int>::max());
    // NaN has no nearest end to be held at, so the fallback passed as the second argument is
    // returned.
    EXPECT_EQ(toInt(Json(std::nan("")), 7), 7);
}

TEST(LayoutPreview, SanitiserStopsWhereTheRenderersStop)
{
    // A schema of "if" in "if" 100 levels deep keeps 64 levels of blocks.
    // ("then" as a single block: one JSON level a block level).
    Json schema{{"type", "text"}};
    // Each round puts the schema so far into a new "if", which makes 101 block levels with the
    // text, well past the limit.
    for (int i = 0; i < 100; ++i)
        schema = Json{{"type", "if"}, {"when", "1"}, {"then", schema}};
    auto block = sanitizeBlockSchema(schema);
    ASSERT_TRUE(block);
    int levels = 0;
    // Follows the first block of each "then" and counts every block visited, including the last.
    // The input gave "then" as a single block, but the sanitised schema must hold it as a list:
    // otherwise the walk would end after one level and the count would not match.
    for (const Json *node = &*block; node && node->is_object(); ++levels) {
        const Json &then = fieldOf(*node, "then");
        node = then.is_array() && !then.empty() ? &then[0] : nullptr;
    }
    EXPECT_EQ(levels, kMaxBlockDepth);
}

// Documents of printable blocks, lists of at most five elements, cells whose texts
// fit: with their placeholders resolved, the printer's text and the preview's lines
// are the same.
Json modelRandomBlock(std::mt19937 &random, int depth)
{
    // Gives 0 to n - 1, so n must be above 0. The remainder is taken from the generator's raw
    // output, which the C++ standard fixes for a given seed; what the distribution classes make of
    // it differs between libraries.
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    const char *aligns[] = {"left", "center", "right"};
    const auto word = [&] { return std::string("w") + std::to_string(pick(100)); };
    // Left, then right aligned, widths that hold the texts: the printer's row
    // fitting leaves such a row as it is.
    const auto cell = [&](const std::string &text, const char *align, int weight) {
        // The narrowest share in this model is weight 1 against 3 at width 32, the smallest width
        // used below: 8 columns, enough for "12.5", "Item" and the quantities.
        return Json{{"w", weight}, {"text", text}, {"align", align}};
    };
    // From depth 3 on only cases 0 to 4 can be drawn, and none of them calls this function again.
    // That ends the recursion at four levels, far from the depth limit, which would otherwise
    // affect the comparison.
    switch (depth > 2 ? pick(5) : pick(8)) {
    case 0:
        // Inside a repeat the name can come from the current item. Outside one it is found only if
        // the document's data has a "name" at the top, which is what sets the two halves of the
        // test below apart.
        return {{"type", "text"}, {"text", word() + " {{name}} " + word()}, {"style", {{"align", aligns[pick(3)]}, {"bold", pick(2) == 1}}}};
    case 1:
        return {{"type", "hr"}, {"weight", pick(2) ? "thick" : "thin"}};
    case 2:
        return {{"type", "row"}, {"cols", Json::array({cell("a", "left", 1 + pick(3)), cell("{{total}}", "right", 1 + pick(3))})}, {"bold", pick(2) == 1}};
    case 3:
        return {{"type", "text"}, {"text", "{{store}} " + word()}};
    case 4:
        return {{"type", "hr"}, {"char", "*"}};
    case 5: {
        Json then = Json::array({modelRandomBlock(random, depth + 1)});
        Json otherwise = Json::array({modelRandomBlock(random, depth + 1)});
        // The flag is in the data of every round and may be false; missing.key resolves only in
        // the extended data.
        return {{"type", "if"}, {"when", pick(2) ? "{{flag}}" : "{{missing.key}}"}, {"then", then}, {"else", otherwise}};
    }
    case 6:
        // The path is written bare or as a placeholder, and both must find the same list. The
        // header is given even when empty, since leaving it out would make the preview derive one
        // from the row cells.
        return {{"type", "table"}, {"rowsFrom", pick(2) ? "items" : "{{items}}"},
                {"header", pick(2) ? Json::array({cell("Item", "left", 3), cell("Q", "right", 1)}) : Json::array()},
                {"row", Json::array({cell("{{name}}", "left", 3), cell("{{qty}}", "right", 1)})}};
    default:
        // Nested repeats multiply: three of them over five items print the innermost block 125
        // times.
        return {{"type", "repeat"}, {"from", "items"}, {"each", Json::array({modelRandomBlock(random, depth + 1)})}};
    }
}

TEST(LayoutPreview, PreviewAndPrinterShareOneModel)
{
    std::mt19937 random(20261215);
    for (int round = 0; round < 200; ++round) {
        Json items = Json::array();
        // At least one item, because the preview fills an empty list with samples, and at most
        // five, because it shows no more than that. Either would make it differ from the paper.
        const int count = 1 + int(random() % 5);
        for (int i = 0; i < count; ++i)
            items.push_back({{"name", "i" + std::to_string(i)}, {"qty", i}});
        const Json data{{"items", items}, {"store", "Shop"}, {"total", 12.5}, {"flag", random() % 2 == 1}};
        Json blocks = Json::array();
        const int blockCount = 1 + int(random() % 8);
        for (int i = 0; i < blockCount; ++i)
            blocks.push_back(modelRandomBlock(random, 0));
        // Gives 32 to 48 columns.
        const int width = 32 + int(random() % 17);
        // The printer takes its width from the document, the preview from its argument below, so
        // both must be the same number.
        const Json layout{{"printer", {{"width_chars", width}}}, {"blocks", blocks}};
        SCOPED_TRACE(layout.dump());
        // Where every placeholder finds its data, paper and preview agree line for line.
        Json resolving = data;
        // Text blocks outside a repeat look up the name at the top of the data, where the plain
        // data has none.
        resolving["name"] = "Ann";
        resolving["qty"] = 9;
        resolving["missing"] = {{"key", "1"}};
        // Only the text of the lines is compared here; the bold marks are covered by
        // BoldMarksAndBoxes.
        EXPECT_EQ(texts(renderPreviewStyled(layout, resolving, width)).join(u'\n'),
                  renderEscPos(layout, resolving).preview);
        // Where one finds nothing, the preview shows it to the designer; paper never does.
        const auto printed = renderEscPos(layout, data);
        // Rendered from the plain data, so a name outside a repeat and missing.key stay
        // unresolved. Both the text and the bytes for the printer are searched for what is left of
        // a placeholder.
        EXPECT_FALSE(printed.preview.contains(QStringLiteral("{{")));
        EXPECT_FALSE(printed.escpos.contains("{{"));
    }
}

} // namespace
