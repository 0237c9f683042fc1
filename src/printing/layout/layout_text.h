#pragma once

#include "json/ordered_json_fwd.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The text rules of layout documents, shared by the template editor's preview and
// the printer renderer so both lay a document out the same way. Widths count
// Unicode code points (a surrogate pair is one character).
namespace orvek::printing::layout {

using Json = nlohmann::ordered_json;

// A whole number from a whole number, a fractional number (cut towards zero) or
// a text holding a whole number; anything else gives the fallback. Numbers beyond
// the 32-bit range are held at its ends.
int toInt(const Json &value, int fallback);
// The same, but a fractional number or anything unreadable gives nothing.
std::optional<int> tryParseInt(const Json &value);

// "left", "center" or "right"; anything else (compared lower-cased) is "left".
QString sanitizeAlign(const Json &value);

// A dotted path into objects; arrays are not indexed; null counts as nothing.
std::optional<Json> lookupPath(const Json &data, const QString &path);
// How a resolved value reads inside text: texts as they are, numbers as written.
QString valueText(const Json &value);
// What becomes of a placeholder whose path holds nothing: the editor's preview shows it
// as written, so the designer sees which key is missing; paper never shows one.
enum class Unresolved { Kept, Dropped };

// Replaces {{path}} and then {path} placeholders, looking in first, then second.
// Unresolved placeholders stay as written, or give way to nothing when dropped;
// `missed`, when given, tells whether any {{path}} found nothing.
QString interpolate(const QString &text, const Json &first, const Json &second,
                    Unresolved unresolved = Unresolved::Kept, bool *missed = nullptr);
// False for "", "0", "false", "null", "[]" and "{}" (trimmed, lower-cased).
bool isTruthy(const QString &text);

int codePointCount(const QString &text);
// Hard wrap at exactly width characters, paragraph by paragraph; no word breaks.
QStringList wrapToWidth(const QString &text, int width);
// The first wrapped piece padded to width: centre puts the smaller half left.
QString alignOne(const QString &text, int width, const QString &align);

// Widths of cells weighted by "w" over a line of n characters; the last cell
// takes the remainder; each is held within 0 and n.
std::vector<int> cellWidths(const Json &cells, int n);

// One cell of a row: its text, where its column starts and how wide it is.
struct RowCell
{
    QString text;
    int column = 0;
    int width = 0;
    QString align;
};

// The printed lines of one row of cells, side by side from column 0. A row whose
// texts fit their cells, with a blank between neighbours, stays as it is. Otherwise
// no digit is dropped and no cell runs into the next: cells that are too narrow
// take room from cells with room to spare (the nearest first), each keeping one
// blank before its neighbour; when the row has too little room in all, the long
// texts wrap onto further lines of the same columns.
// With KeepColumns, as the lines of a table print: texts wrap at blanks inside their
// own columns, each aligned where a row that fits has it, so a long item name does not
// push its row's figures out of line with the rows above and below; only a figure (a
// right-aligned word) longer than its column takes room from its neighbours.
enum class RowFit { Borrow, KeepColumns };
std::vector<std::vector<RowCell>> fitRow(const std::vector<RowCell> &cells, RowFit fit = RowFit::Borrow);
// Lines of at most width characters, broken at blanks where a line would run over; a
// word longer than a line is cut.
QStringList wrapWords(const QString &text, int width);
// A line of cells as text: each cell's text aligned in its width at its column.
QString composeCells(const std::vector<RowCell> &cells);

// The document's characters per line as the template editor reads them
// ("printer", then "settings", then the top-level "charsPerLine").
std::optional<int> charsPerLine(const Json &layout);
// The preview's own order when the editor has no width: "settings", then
// "printer", then the top-level "charsPerLine". A text that does not parse ends
// the search with nothing.
std::optional<int> extractCharsPerLineFromLayout(const Json &layout);
// "defaultStyle"."align", sanitised; "left" without one.
QString defaultAlign(const Json &layout);

} // namespace orvek::printing::layout
