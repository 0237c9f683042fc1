#pragma once

#include "json/ordered_json_fwd.h"

#include <QString>

#include <optional>

// The working columns of the row and table sheets and what their Save writes.
// A column entry is an object {"w", "text", "align"}; values the block held in
// another form (a text width, an unknown alignment) are carried along until edited.
namespace orvek::blocksheets {

using Json = nlohmann::ordered_json;

struct ColumnsState
{
    Json columns;        // column entries, in print order
    Json header;         // table only: header entries as the block held them
    bool table = false;  // which sheet the columns belong to
    bool showHeader = true;
    bool bold = false;   // row only
};

// Nothing when "cols" (row) or "header" / "row" (table) is present but is not a
// list of objects: such a block opens no sheet.
std::optional<ColumnsState> openRowColumns(const Json &block);
std::optional<ColumnsState> openTableColumns(const Json &block);

int columnCount(const ColumnsState &state);
// What a column's fields show: the value text, the width as text ("1" when
// absent), the alignment ("left" when absent) and, in a table, the label.
QString columnValueText(const ColumnsState &state, int i);
QString columnWidthText(const ColumnsState &state, int i);
QString columnAlign(const ColumnsState &state, int i);
QString columnLabel(const ColumnsState &state, int i);

// Column actions; positions outside the list change nothing.
void setColumnText(ColumnsState &state, int i, const QString &text);
// A text that is no whole number leaves the width as it was (1 when it had none).
void setColumnWidth(ColumnsState &state, int i, const QString &text);
void setColumnAlign(ColumnsState &state, int i, const QString &align);
// Table only, while the header is shown; extends the header list up to the column.
void setColumnLabel(ColumnsState &state, int i, const QString &label);
void moveColumn(ColumnsState &state, int i, int offset);
void removeColumn(ColumnsState &state, int i);
void addColumn(ColumnsState &state);

// The block Save writes: columns rebuilt from their entries, the bold flag or the
// header switch applied, every other key of the block carried over.
Json saveRowBlock(const Json &block, const ColumnsState &state);
Json saveTableBlock(const Json &block, const ColumnsState &state);

} // namespace orvek::blocksheets
