#pragma once

#include "printing/layout/layout_text.h"

#include <string>
#include <vector>

// How a block of a layout document is read, shared by the editor's preview and
// the printer renderer so that both see the same document. Nothing here copies a
// subtree: a document may nest far deeper than the renderers walk.
namespace orvek::printing::layout {

// Blocks nested deeper than this ("if" in "if" in ...) are neither drawn nor printed.
inline constexpr int kMaxBlockDepth = 64;
// Widths beyond this are held here by the preview; the printer ignores them.
inline constexpr int kMaxWidthChars = 256;
// The most empty lines one spacer makes.
inline constexpr int kMaxSpacerLines = 50;

// The value under key when the object has it, else a null value.
const Json &fieldOf(const Json &object, const char *key);
// A text field as written: texts as they are, nothing as empty, other values as JSON.
QString fieldText(const Json &object, const char *key);
// The value under key when it is an array, else an empty array.
const Json &arrayFieldOf(const Json &object, const char *key);

// The block's "type" when it is a text, else "text".
std::string blockKind(const Json &block);
// Whether the renderers skip it: no object, or "hidden": true.
bool isSkippedBlock(const Json &block);

// A list as it is, nothing as an empty list, anything else as a list of itself.
Json coerceList(const Json &value);
// The same reading without copying: the elements of an array, or the value itself.
std::vector<const Json *> listedValues(const Json &value);

// A repeated element as the scope its blocks address: objects as they are, any
// other value as {"value": it}.
Json elementScope(const Json &element);

// A cell's bold mark: "block"."style"."bold", "block"."bold", "style"."bold" or "bold" true.
bool boldMarked(const Json &cell);
bool anyBoldMarked(const Json &cells);

struct CellContent
{
    QString text;
    QString align;
};
// A row or table cell's text, placeholders filled from first then second, and its
// alignment: a block cell's own "style"."align", a plain cell's "align", else the
// default; a cell that is no object is empty and left aligned.
CellContent cellContent(const Json &cell, const Json &first, const Json &second, const QString &defaultAlignment,
                        Unresolved unresolved = Unresolved::Kept);

// The character an "hr" draws across the line.
QString ruleChar(const Json &block);
// How many empty lines a spacer makes: "lines" (1 when absent), 0 to kMaxSpacerLines.
int spacerLines(const Json &block);

// The data path of a "rowsFrom" or "from": a path as written, or the path inside a
// single placeholder ("{{items}}"), which the editor's variable picker writes.
QString listPath(const Json &block, const char *key);

// The cells of a table's header line: "header" when it is a non-empty array; none
// when "header" is present and empty (the header switched off); "row" otherwise.
const Json &tableHeaderCells(const Json &block);

} // namespace orvek::printing::layout
