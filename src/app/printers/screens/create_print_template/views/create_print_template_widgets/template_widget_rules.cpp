/*
 * Works out what the template editor's widgets show: block tiles, the grouped block catalogue,
 * variable chips and their search, token insertion, and the preview's font size and pane layout.
 * blockTileSummary is the largest part; it picks a branch by block type and builds headline, lines
 * and cells with the tile helpers above it. The functions keep no state, but the "if" tile uses
 * translated texts, so its summary depends on the language as well as the block.
 */
#include "template_widget_rules.h"

#include "core/translations/app_translations.h"
#include "core/utils/date_time_utils.h"
#include "core/utils/text_direction.h"
#include "json/ordered_json.h"
#include "printers/models/print_template_model.h"
#include "printing/layout/layout_blocks.h"

#include <algorithm>

namespace orvek::templatewidgets {

namespace {

using printing::layout::arrayFieldOf;
using printing::layout::fieldOf;
using printing::layout::fieldText;

constexpr int kTileDataChars = 40;
// Limits row tiles only; table and repeat tiles list all their cells.
constexpr int kTileRowCells = 3;

// Empty text takes the fallback here, while tileValueOr falls back only for a missing or null
// value. With "data": "" the tile can therefore say "(no data)".
QString tileTextOr(const Json &block, const char *key, const QString &fallback)
{
    const QString text = fieldText(block, key);
    return text.isEmpty() ? fallback : text;
}

QString tileValueOr(const Json &block, const char *key, const QString &fallback)
{
    return fieldOf(block, key).is_null() ? fallback : fieldText(block, key);
}

// The first characters of a text (code points), with an ellipsis when it was longer.
QString tileShortened(const QString &text, int limit)
{
    // Counting code points keeps surrogate pairs whole. The ellipsis comes on top of the limit: 41
    // characters with a limit of 40 give 40 plus the ellipsis.
    const QList<uint> points = text.toUcs4();
    if (points.size() <= limit)
        return text;
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()), limit) + QChar(0x2026);
}

// Gives "w: 200  h: 80" when both are set, just one part when one is, and an empty text when
// neither is; callers test for that to avoid a blank line.
QString tileSizeLine(const Json &block)
{
    QStringList parts;
    if (!fieldOf(block, "width").is_null())
        parts << QStringLiteral("w: ") + fieldText(block, "width");
    if (!fieldOf(block, "height").is_null())
        parts << QStringLiteral("h: ") + fieldText(block, "height");
    return parts.join(QStringLiteral("  "));
}

QString tileCellText(const Json &cell)
{
    // The cell's own text wins; the text of its nested "block" is used only when that is empty.
    const QString own = fieldText(cell, "text");
    return own.isEmpty() ? fieldText(fieldOf(cell, "block"), "text") : own;
}

// Table and repeat cells: a readable weight, and "(col)" for a cell without text.
TileCell tileTableCell(const Json &cell)
{
    const Json &w = fieldOf(cell, "w");
    int weight = 1;
    // Integers and strings are the only accepted weights. Anything else, such as 2.5 or a list, is
    // handed on as null instead of its value.
    if (w.is_number_integer())
        weight = printing::layout::toInt(w, 1);
    else if (const auto parsed = printing::layout::tryParseInt(w.is_string() ? w : Json()))
        weight = *parsed;
    const QString text = tileCellText(cell);
    // The label shows the weight as read, but the share has to stay positive for the layout: a
    // weight of 0 is labelled "[0]" and gets share 1.
    return {QStringLiteral("[%1] %2").arg(weight).arg(text.isEmpty() ? QStringLiteral("(col)") : text),
            weight > 0 ? weight : 1};
}

std::vector<TileCell> tileTableCells(const Json &cells)
{
    std::vector<TileCell> out;
    for (const Json &cell : cells)
        out.push_back(tileTableCell(cell));
    return out;
}

// The branches of an "if" in the screens' language, their counts in its digits.
QString tileBranchCount(const char *branchKey, const Json &blocks)
{
    return trParams(QString::fromLatin1(branchKey),
                    {{QStringLiteral("count"), shownFigure(QString::number(blocks.size()))}});
}

} // namespace

// The branches compare the block's type by name, and a type without a branch is shown by its
// "text". Only a JSON true marks the tile hidden; 1 or "true" does not.
TileSummary blockTileSummary(const Json &block)
{
    TileSummary tile;
    tile.type = QString::fromStdString(printing::layout::blockKind(block));
    tile.hidden = fieldOf(block, "hidden") == Json(true);
    // A reference into the tile, so tile.type must not be changed while the branches below run.
    const QString &type = tile.type;
    if (type == u"hr") {
        // The weight takes priority: with weight "bold" and char "=" the headline is "hr • bold",
        // and the character appears only when there is no weight.
        const QString weight = fieldText(block, "weight");
        tile.headline = weight.isEmpty() ? QStringLiteral("hr • char: ") + tileTextOr(block, "char", QStringLiteral("-"))
                                         : QStringLiteral("hr • ") + weight;
    } else if (type == u"qrcode") {
        tile.headline = QStringLiteral("qrcode");
        tile.mono = tileTextOr(block, "data", QStringLiteral("(no data)"));
        if (!fieldOf(block, "size").is_null())
            tile.lines << QStringLiteral("size: ") + fieldText(block, "size");
    } else if (type == u"barcode") {
        tile.headline = QStringLiteral("barcode • ") + tileValueOr(block, "format", QStringLiteral("BARCODE"))
                        + (fieldOf(block, "hri") == Json(true) ? QStringLiteral(" • HRI") : QString());
        tile.mono = tileTextOr(block, "data", QStringLiteral("(no data)"));
        if (const QString size = tileSizeLine(block); !size.isEmpty())
            tile.lines << size;
    } else if (type == u"beep") {
        tile.headline = QStringLiteral("beep • times: ") + tileValueOr(block, "times", QStringLiteral("1"));
    } else if (type == u"cashdrawer") {
        tile.headline = QStringLiteral("cashdrawer • open");
    } else if (type == u"image") {
        tile.headline = QStringLiteral("image");
        const QString data = fieldText(block, "data");
        // Image data can be very long, so it is cut here; QR, barcode and raw contents are shown
        // in full.
        tile.mono = data.isEmpty() ? QStringLiteral("(no data)") : tileShortened(data, kTileDataChars);
        if (const QString size = tileSizeLine(block); !size.isEmpty())
            tile.lines << size;
    } else if (type == u"raw") {
        tile.headline = QStringLiteral("raw esc/pos");
        const QString hex = fieldText(block, "hex");
        tile.mono = hex.isEmpty() ? QStringLiteral("(no bytes)") : hex.toUpper();
    } else if (type == u"if") {
        tile.headline = trKey("template_tile_if");
        // The condition is the layout's own expression: it reads left to right.
        const QString when = fieldText(block, "when");
        tile.lines << trParams(QStringLiteral("template_tile_when"),
                               {{QStringLiteral("condition"), when.isEmpty() ? trKey("template_tile_empty") : leftToRight(when)}});
        tile.lines << tileBranchCount("template_tile_then_blocks", arrayFieldOf(block, "then"));
        // The "then" count is shown even at zero, whereas an empty "else" adds no line.
        if (const Json &otherwise = arrayFieldOf(block, "else"); !otherwise.empty())
            tile.lines << tileBranchCount("template_tile_else_blocks", otherwise);
    } else if (type == u"row") {
        tile.headline = QStringLiteral("row");
        const Json &cols = arrayFieldOf(block, "cols");
        // The weight is only printed in the label; each cell gets share 1, so a row tile draws its
        // columns equally wide whatever their "w".
        for (size_t i = 0; i < cols.size() && i < size_t(kTileRowCells); ++i)
            tile.cells.push_back({QStringLiteral("[%1] %2").arg(fieldText(cols[i], "w"), tileCellText(cols[i])), 1});
    } else if (type == u"table") {
        tile.headline = QStringLiteral("table • rowsFrom: ") + fieldText(block, "rowsFrom");
        const Json &header = arrayFieldOf(block, "header");
        // The header names the columns best, so the "row" cells stand in only when it is empty.
        tile.cells = tileTableCells(header.empty() ? arrayFieldOf(block, "row") : header);
    } else if (type == u"repeat") {
        tile.headline = QStringLiteral("repeat • from: ") + fieldText(block, "from");
        const Json &each = arrayFieldOf(block, "each");
        // The emptiness test has to come first, as front() on an empty array is undefined. Cells
        // appear only when the first repeated block is a row; other content leaves just the
        // headline.
        if (!each.empty() && each.front().is_object() && fieldOf(each.front(), "type") == Json("row"))
            tile.cells = tileTableCells(arrayFieldOf(each.front(), "cols"));
    } else if (type == u"spacer") {
        tile.headline = QStringLiteral("spacer • lines: ") + tileValueOr(block, "lines", QStringLiteral("1"));
    } else if (type == u"cut") {
        tile.headline = QStringLiteral("cut • ") + tileValueOr(block, "mode", QStringLiteral("full"));
    } else {
        tile.headline = tileTextOr(block, "text", QStringLiteral("(empty)"));
    }
    return tile;
}

// Groups hold indexes into the given list, not copies, so they are valid only for that same list
// in that order. Within a group the indexes rise, because rows are visited once from first to
// last.
std::vector<CatalogGroup> catalogGroups(const QList<BlockCatalogModel> &rows)
{
    std::vector<CatalogGroup> groups;
    for (int i = 0; i < rows.size(); ++i) {
        // Only a missing category becomes "Others"; an empty string forms a group of its own.
        const QString name = rows.at(i).category.value_or(QStringLiteral("Others"));
        auto found = std::find_if(groups.begin(), groups.end(), [&](const CatalogGroup &g) { return g.name == name; });
        if (found == groups.end()) {
            groups.push_back({name, {}});
            // push_back may move the vector's storage and invalidate the iterator, so it is taken
            // again before use.
            found = groups.end() - 1;
        }
        found->rows.push_back(i);
    }
    // QString compares UTF-16 code units: capitals before small letters.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const CatalogGroup &a, const CatalogGroup &b) { return a.name < b.name; });
    return groups;
}

QString catalogEntryTitle(const BlockCatalogModel &row)
{
    // An empty label counts as missing and passes on to the key, then to "Block".
    if (row.label && !row.label->isEmpty())
        return *row.label;
    if (row.key && !row.key->isEmpty())
        return *row.key;
    return QStringLiteral("Block");
}

QString variableChipLabel(const FieldCatalogModel &row)
{
    const QString scope = row.scopeText().trimmed();
    const QString field = row.fieldText().trimmed();
    // Without a field the scope alone would say too little, so the expression is shown even if a
    // scope is set. Scope "order" and field "total" give "order.total".
    if (field.isEmpty())
        return row.exprText().trimmed();
    if (scope.isEmpty())
        return field;
    return scope + QLatin1Char('.') + field;
}

bool variableMatches(const FieldCatalogModel &row, const QString &query)
{
    const QString wanted = query.trimmed().toLower();
    if (wanted.isEmpty())
        return true;
    // Scope and field are searched separately, so the query "order.total" matches only if one of
    // the three texts contains it whole, usually the expression.
    return row.scopeText().toLower().contains(wanted) || row.fieldText().toLower().contains(wanted)
           || row.exprText().toLower().contains(wanted);
}

// Returns the new text and the caret position just behind the token, counted in UTF-16 units as
// QString does.
TokenInsertion insertVariableToken(const QString &text, int selectionStart, int selectionEnd, const QString &variable)
{
    const QString token = QStringLiteral("{{") + variable.trimmed() + QStringLiteral("}}");
    // A negative position means there is no selection to go by, so the token is appended.
    if (selectionStart < 0 || selectionEnd < 0)
        return {text + token, int(text.size() + token.size())};
    const int length = int(text.size());
    // A selection may run backwards or reach past the text, so the ends are ordered and clamped.
    // For "Hi you" with 6 and 3 and the variable "name", the result is "Hi {{name}}" with the
    // caret at 3 + 8 = 11.
    const int start = std::clamp(std::min(selectionStart, selectionEnd), 0, length);
    const int end = std::clamp(std::max(selectionStart, selectionEnd), 0, length);
    QString out = text;
    out.replace(start, end - start, token);
    return {out, start + int(token.size())};
}

// Each limit belongs to the larger size: 349 gives 8, 350 gives 10, and 600 gives 14.
int previewFontSize(double panelWidth)
{
    if (panelWidth < 350)
        return 8;
    if (panelWidth < 450)
        return 10;
    if (panelWidth < 600)
        return 12;
    return 14;
}

bool showsTwoPanes(double bodyWidth)
{
    // Strictly greater, so a width of exactly 800 still shows one pane.
    return bodyWidth > 800;
}

} // namespace orvek::templatewidgets
