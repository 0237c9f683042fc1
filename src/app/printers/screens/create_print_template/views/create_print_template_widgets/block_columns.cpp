/*
 * Turns row and table blocks into a list of editable columns and back. An open function builds a
 * ColumnsState, the column functions change it in place, and a save function merges it into the
 * block. The state does not hold the block's other keys, so Save needs the original block again.
 * In a table, columns and header are two lists paired by index; the header may be the shorter one,
 * so code that reads a label checks the header's own length.
 */
#include "block_columns.h"

#include "block_sheet_rules.h"
#include "json/ordered_json.h"
#include "printing/layout/layout_blocks.h"

#include <utility>

namespace orvek::blocksheets {

namespace {

// Absent: an empty list. Present: a list whose elements are all objects, or nothing.
std::optional<Json> columnsObjectList(const Json &block, const char *key)
{
    if (!block.is_object() || !block.contains(key))
        return Json::array();
    const Json &value = block.at(key);
    if (!value.is_array())
        return std::nullopt;
    for (const Json &element : value)
        if (!element.is_object())
            return std::nullopt;
    return value;
}

bool columnInRange(const ColumnsState &state, int i)
{
    return i >= 0 && i < columnCount(state);
}

// at() throws past the end, so callers check the position first or loop up to columnCount().
const Json &columnAt(const ColumnsState &state, int i)
{
    return state.columns.at(size_t(i));
}

Json columnEntry(Json w, Json text, Json align)
{
    // Each inner pair starts with a string, so the JSON library builds an object from the list and
    // not an array. The ordered type keeps the keys as w, text, align.
    return Json{{"w", std::move(w)}, {"text", std::move(text)}, {"align", std::move(align)}};
}

// A key that holds null counts as absent, so the fallback replaces it too.
Json columnValueOr(const Json &object, const char *key, Json fallback)
{
    const Json &value = printing::layout::fieldOf(object, key);
    return value.is_null() ? fallback : value;
}

// Carries no alignment, because saveTableBlock() takes width and alignment from the column and
// only the text from here.
Json columnHeaderEntry()
{
    return Json{{"w", 1}, {"text", ""}};
}

std::string columnUtf8(const QString &text)
{
    return text.toStdString();
}

} // namespace

std::optional<ColumnsState> openRowColumns(const Json &block)
{
    const auto cols = columnsObjectList(block, "cols");
    if (!cols)
        return std::nullopt;
    ColumnsState state;
    state.columns = Json::array();
    state.header = Json::array();
    for (const Json &col : *cols) {
        // Text and alignment in the nested block win over those on the column itself. A column
        // with w 2, text A and a nested block with text B opens as w 2, text B, and left when
        // neither place gives an alignment.
        const Json &nested = printing::layout::fieldOf(col, "block");
        const Json &nestedText = printing::layout::fieldOf(nested, "text");
        const Json &nestedAlign = printing::layout::fieldOf(printing::layout::fieldOf(nested, "style"), "align");
        state.columns.push_back(columnEntry(columnValueOr(col, "w", 1),
                                            nestedText.is_null() ? columnValueOr(col, "text", "") : nestedText,
                                            nestedAlign.is_null() ? columnValueOr(col, "align", "left") : nestedAlign));
    }
    const Json &style = printing::layout::fieldOf(block, "style");
    // Either place is enough to switch bold on, but only a JSON true counts: the number 1 or the
    // text "true" does not.
    state.bold = printing::layout::fieldOf(style, "bold") == Json(true)
                 || printing::layout::fieldOf(block, "bold") == Json(true);
    return state;
}

std::optional<ColumnsState> openTableColumns(const Json &block)
{
    const auto header = columnsObjectList(block, "header");
    const auto row = columnsObjectList(block, "row");
    if (!header || !row)
        return std::nullopt;
    ColumnsState state;
    state.table = true;
    state.header = *header;
    state.columns = *row;
    // A table with a header but no row cells would open with nothing to edit, so its columns are
    // made from the header. A single header entry with w 2 and text Item gives one column with w
    // 2, text Item and align left.
    if (state.columns.empty())
        for (const Json &entry : state.header)
            state.columns.push_back(columnEntry(columnValueOr(entry, "w", 1), columnValueOr(entry, "text", ""),
                                                columnValueOr(entry, "align", "left")));
    return state;
}

int columnCount(const ColumnsState &state)
{
    // The columns of a default-made state are null and not a list, so the count is 0 there.
    return state.columns.is_array() ? int(state.columns.size()) : 0;
}

QString columnValueText(const ColumnsState &state, int i)
{
    return columnInRange(state, i) ? blockValueText(columnAt(state, i), "text") : QString();
}

QString columnWidthText(const ColumnsState &state, int i)
{
    return columnInRange(state, i) ? blockValueText(columnAt(state, i), "w", QStringLiteral("1")) : QString();
}

QString columnAlign(const ColumnsState &state, int i)
{
    return columnInRange(state, i) ? blockValueText(columnAt(state, i), "align", QStringLiteral("left")) : QString();
}

QString columnLabel(const ColumnsState &state, int i)
{
    if (!state.table || !state.showHeader || i < 0 || i >= int(state.header.size()))
        return {};
    return blockValueText(state.header.at(size_t(i)), "text");
}

void setColumnText(ColumnsState &state, int i, const QString &text)
{
    if (columnInRange(state, i))
        state.columns[size_t(i)]["text"] = columnUtf8(text);
}

void setColumnWidth(ColumnsState &state, int i, const QString &text)
{
    if (!columnInRange(state, i))
        return;
    Json &column = state.columns[size_t(i)];
    if (const auto number = parseWholeNumber(text))
        column["w"] = *number;
    else if (printing::layout::fieldOf(column, "w").is_null())
        column["w"] = 1;
}

void setColumnAlign(ColumnsState &state, int i, const QString &align)
{
    // An empty choice is stored as left, so the key never ends up with an empty text.
    if (columnInRange(state, i))
        state.columns[size_t(i)]["align"] = align.isEmpty() ? std::string("left") : columnUtf8(align);
}

void setColumnLabel(ColumnsState &state, int i, const QString &label)
{
    if (!state.table || !state.showHeader || i < 0)
        return;
    // Fills the gap so that the label lands at its own index: setting label 2 on a header with one
    // entry first adds entries 1 and 2.
    while (int(state.header.size()) <= i)
        state.header.push_back(columnHeaderEntry());
    state.header[size_t(i)]["text"] = columnUtf8(label);
}

void moveColumn(ColumnsState &state, int i, int offset)
{
    const int j = i + offset;
    if (!columnInRange(state, i) || !columnInRange(state, j) || i == j)
        return;
    // This is a swap and not a shift: moving A in A, B, C by 2 gives C, B, A. A target outside the
    // list was turned away above, so moving the first column by -1 changes nothing.
    std::swap(state.columns[size_t(i)], state.columns[size_t(j)]);
    const int headers = int(state.header.size());
    if (state.table && state.showHeader && i < headers && j < headers)
        std::swap(state.header[size_t(i)], state.header[size_t(j)]);
}

void removeColumn(ColumnsState &state, int i)
{
    if (!columnInRange(state, i))
        return;
    state.columns.erase(state.columns.begin() + i);
    // Erasing moves the later columns down by one. The header entry at the same index has to go
    // too, or each later label would stand over the wrong column.
    if (state.table && state.showHeader && i < int(state.header.size()))
        state.header.erase(state.header.begin() + i);
}

void addColumn(ColumnsState &state)
{
    if (!state.columns.is_array())
        state.columns = Json::array();
    state.columns.push_back(columnEntry(1, "", "left"));
    if (state.table && state.showHeader)
        state.header.push_back(columnHeaderEntry());
}

Json saveRowBlock(const Json &block, const ColumnsState &state)
{
    Json cols = Json::array();
    // Each column is written in the nested form, whichever form it had when opened. A column that
    // held its text and alignment directly comes back with them inside a text block.
    for (const Json &column : state.columns) {
        Json nested{{"type", "text"},
                    {"text", columnUtf8(blockValueText(column, "text"))},
                    {"style", {{"align", columnUtf8(blockValueText(column, "align", QStringLiteral("left")))}}}};
        cols.push_back(Json{{"w", columnValueOr(column, "w", 1)}, {"block", std::move(nested)}});
    }
    const Json &given = printing::layout::fieldOf(block, "style");
    // Starts from a copy of the given style so that its other keys survive; only bold is
    // overwritten.
    Json style = given.is_object() ? given : Json::object();
    style["bold"] = state.bold;
    // Assigning to a key that is already in an ordered object keeps its place, so saving does not
    // shuffle the keys in the layout text.
    Json out = block.is_object() ? block : Json::object();
    out["type"] = "row";
    out["cols"] = std::move(cols);
    out["style"] = std::move(style);
    // Rows may carry their bold mark at the top level too; the printer honours
    // either, so the switch has to move both or switching bold off would not show.
    if (out.contains("bold"))
        out["bold"] = state.bold;
    return out;
}

Json saveTableBlock(const Json &block, const ColumnsState &state)
{
    Json header = Json::array();
    Json row = Json::array();
    for (int i = 0; i < columnCount(state); ++i) {
        const Json &column = columnAt(state, i);
        const Json &align = printing::layout::fieldOf(column, "align");
        if (state.showHeader) {
            const QString label = i < int(state.header.size()) ? blockValueText(state.header.at(size_t(i)), "text")
                                                               : QString();
            // The width comes from the column and not from the old header entry, which keeps the
            // header in line with the cells below it after a width edit.
            Json cell{{"text", columnUtf8(label)}, {"w", columnValueOr(column, "w", 1)}};
            if (!align.is_null())
                cell["align"] = align;
            header.push_back(std::move(cell));
        }
        // The text keeps the JSON type it had, so a number stays a number until it is edited.
        // saveRowBlock() writes it as a string instead.
        Json cell{{"w", columnValueOr(column, "w", 1)}, {"text", columnValueOr(column, "text", "")}};
        // Written only when the column has an alignment, so a cell that relied on the default
        // gains no new key.
        if (!align.is_null())
            cell["align"] = align;
        row.push_back(std::move(cell));
    }
    Json out = block.is_object() ? block : Json::object();
    out["type"] = "table";
    // With the header switched off this writes an empty list, which replaces the labels the block
    // had.
    out["header"] = std::move(header);
    out["row"] = std::move(row);
    return out;
}

} // namespace orvek::blocksheets
