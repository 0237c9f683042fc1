#pragma once

#include "json/ordered_json_fwd.h"

#include <QString>
#include <QVariantMap>

#include <optional>

// What the template editor's block sheets read from a block and what their Save
// writes. Pure functions: the sheets in QML only show these values and hand back
// what was typed.
namespace orvek::blocksheets {

using Json = nlohmann::ordered_json;

// Which sheet edits a block, by its "type"; every type without a sheet of its own
// (and a block without "type") is edited as text.
enum class SheetKind { Text, Raw, CashDrawer, Beep, Repeat, Hr, Spacer, Cut, If, QrCode, Barcode, Image, Row, Table };
SheetKind sheetKindFor(const Json &block);
QString sheetKindName(SheetKind kind);

// How a sheet looks: its title, whether it is a full sheet (header row with
// "Close", scrolling column) or a small one, and its heights as shares of the screen.
struct SheetLook
{
    QString title;
    bool full = true;
    double start = 0.6;
    double minimum = 0.25;
    double maximum = 0.95;
};
SheetLook sheetLook(SheetKind kind);

// A whole number: optional sign and decimal digits, white space around ignored.
// Anything else, the empty text included, gives nothing.
std::optional<qint64> parseWholeNumber(const QString &text);

// A value of a block shown in a text field: texts as they are, other values as
// JSON; the fallback when the key is absent or null.
QString blockValueText(const Json &block, const char *key, const QString &fallback = {});

// The values a sheet edits, by field name ("text", "align", "bold", "hex", "times",
// "path", "body", "data", "width", "height", "format", "hri", "size", "when",
// "then", "else", "mode", "lines", "weight", "char"). Texts as typed, flags as bool.
using SheetValues = QVariantMap;

// The starting values of the sheet for this block; nothing when the block cannot
// be edited there (a divider whose "char" is no text). Row and table sheets keep
// their columns apart (block_columns.h).
std::optional<SheetValues> startValues(SheetKind kind, const Json &block);

// What Save writes: the block with the sheet's values, every other key carried
// over; or nothing, with the one developer log line, when a check fails.
struct SaveOutcome
{
    std::optional<Json> block;
    QString logLine;
};
SaveOutcome saveBlock(SheetKind kind, const Json &block, const SheetValues &values);

// A list of blocks shown for editing: JSON indented by two blanks.
QString blockListText(const Json &value);
// Nothing when the text is a JSON array; otherwise "Must be a JSON array", or
// "Invalid JSON: " and the reason (text that does not decode, or nests deeper
// than the renderers walk).
std::optional<QString> validateArrayJson(const QString &text);
// The elements of a decoded array that are objects; the rest dropped.
Json objectElements(const Json &array);

// The divider's character after an edit of its field: the first character, "-"
// when the field is empty.
QString dividerChar(const QString &fieldText);

} // namespace orvek::blocksheets
