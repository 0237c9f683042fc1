/*
 * Turns a template block's JSON into the texts and flags an edit sheet shows, and turns the edited
 * values back into a block. sheetKindFor picks the sheet, startValues fills its fields, and
 * saveBlock copies the given block and overwrites "type" and the keys that sheet edits, so other
 * keys survive. Nested block lists travel as JSON text: blockListText writes it, and
 * validateArrayJson has to accept it before saveBlock decodes and stores it. Nothing is remembered
 * between calls. Row and table sheets get no values here and saveBlock refuses them.
 */
#include "block_sheet_rules.h"

#include "core/translations/app_translations.h"
#include "json/ordered_json.h"
#include "printing/json_limits.h"
#include "printing/layout/layout_blocks.h"

#include <QRegularExpression>

#include <array>
#include <vector>

namespace orvek::blocksheets {

namespace {

// The renderers walk no deeper than this; a list nested further could not be
// written back and read again safely.
constexpr int kSheetMaxJsonDepth = printing::layout::kMaxBlockDepth;

// Kept in capitals because sheetBarcodeFormat upper-cases the given text before comparing.
constexpr std::array<const char *, 6> kBarcodeFormats{"CODE128", "EAN13", "EAN8", "UPC-A", "UPC-E", "ITF"};

// True also for a key that is present but holds null, which a null check on the field's value
// cannot tell from a missing key. The divider sheet depends on that difference.
bool sheetHasKey(const Json &block, const char *key)
{
    return block.is_object() && block.contains(key);
}

// The fallback covers empty text, "abc" and "2.5" as well as digits too large for qint64, so the
// key always ends up as a JSON number.
Json sheetWholeNumberOr(const QString &text, qint64 fallback)
{
    return Json(parseWholeNumber(text).value_or(fallback));
}

// Sets the key only when the text holds a whole number; the block keeps its own otherwise.
void sheetSetWholeNumberIfParsed(Json &block, const char *key, const QString &text)
{
    if (const auto number = parseWholeNumber(text))
        block[key] = *number;
}

std::string sheetUtf8(const QString &text)
{
    return text.toStdString();
}

QString sheetValue(const SheetValues &values, const char *key)
{
    return values.value(QString::fromLatin1(key)).toString();
}

bool sheetFlag(const SheetValues &values, const char *key)
{
    return values.value(QString::fromLatin1(key)).toBool();
}

// Arrays and objects count one level each, walked without recursion.
int sheetJsonDepth(const Json &value)
{
    int deepest = 0;
    // Each entry pairs a node with its own level. A plain value as root counts 0, an empty array
    // 1, and [{"a":[1]}] gives 3: outer array, object, inner array. The pointers refer into the
    // caller's value, which stays unchanged during the walk.
    std::vector<std::pair<const Json *, int>> pending{{&value, value.is_structured() ? 1 : 0}};
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, depth);
        // Only the root can be a plain value here, since the loop below queues nothing but arrays
        // and objects.
        if (!node->is_structured())
            continue;
        for (const Json &child : *node)
            if (child.is_structured())
                pending.emplace_back(&child, depth + 1);
    }
    return deepest;
}

QString sheetBarcodeFormat(const QString &given)
{
    // The match is exact apart from case: "ean13" becomes "EAN13", while "EAN-13", an empty text
    // or an unknown name ends as "CODE128".
    const QString upper = given.toUpper();
    for (const char *format : kBarcodeFormats)
        if (upper == QLatin1String(format))
            return upper;
    return QStringLiteral("CODE128");
}

Json sheetDecodeArray(const QString &text)
{
    // The parser may throw TooDeep or give back a discarded value, and neither is handled here.
    // Callers therefore run validateArrayJson on the same text first.
    const std::string utf8 = sheetUtf8(text);
    return json_limits::parse(utf8);
}

} // namespace

SheetKind sheetKindFor(const Json &block)
{
    // "text" is absent because it is what the function returns when nothing matches. A new kind
    // needs an entry here and a case in sheetKindName, sheetLook, startValues and saveBlock.
    static const std::vector<std::pair<const char *, SheetKind>> order{
        {"table", SheetKind::Table},   {"row", SheetKind::Row},         {"hr", SheetKind::Hr},
        {"spacer", SheetKind::Spacer}, {"cut", SheetKind::Cut},         {"if", SheetKind::If},
        {"qrcode", SheetKind::QrCode}, {"barcode", SheetKind::Barcode}, {"image", SheetKind::Image},
        {"repeat", SheetKind::Repeat}, {"beep", SheetKind::Beep},       {"cashdrawer", SheetKind::CashDrawer},
        {"raw", SheetKind::Raw}};
    const std::string type = printing::layout::blockKind(block);
    for (const auto &[name, kind] : order)
        if (type == name)
            return kind;
    return SheetKind::Text;
}

// saveBlock writes these names as the block's "type", so they have to stay equal to the names in
// sheetKindFor; a name missing there would make a saved block reopen as text.
QString sheetKindName(SheetKind kind)
{
    switch (kind) {
    case SheetKind::Text: return QStringLiteral("text");
    case SheetKind::Raw: return QStringLiteral("raw");
    case SheetKind::CashDrawer: return QStringLiteral("cashdrawer");
    case SheetKind::Beep: return QStringLiteral("beep");
    case SheetKind::Repeat: return QStringLiteral("repeat");
    case SheetKind::Hr: return QStringLiteral("hr");
    case SheetKind::Spacer: return QStringLiteral("spacer");
    case SheetKind::Cut: return QStringLiteral("cut");
    case SheetKind::If: return QStringLiteral("if");
    case SheetKind::QrCode: return QStringLiteral("qrcode");
    case SheetKind::Barcode: return QStringLiteral("barcode");
    case SheetKind::Image: return QStringLiteral("image");
    case SheetKind::Row: return QStringLiteral("row");
    case SheetKind::Table: return QStringLiteral("table");
    }
    return QStringLiteral("text");
}

// The values follow SheetLook's field order: title, full, start, minimum, maximum. In each entry
// the start share lies between the minimum and the maximum.
SheetLook sheetLook(SheetKind kind)
{
    switch (kind) {
    case SheetKind::Text: return {trKey("template_edit_text"), true, 0.6, 0.4, 0.95};
    case SheetKind::Raw: return {trKey("template_edit_raw"), true, 0.55, 0.4, 0.8};
    // The toolkit's default minimum of a draggable sheet is a quarter of the screen.
    case SheetKind::CashDrawer: return {trKey("template_cash_drawer"), false, 0.3, 0.25, 0.5};
    case SheetKind::Beep: return {trKey("template_edit_beep"), false, 0.35, 0.3, 0.6};
    case SheetKind::Repeat: return {trKey("template_edit_repeat"), true, 0.8, 0.5, 0.95};
    case SheetKind::Image: return {trKey("template_edit_image"), true, 0.75, 0.5, 0.95};
    case SheetKind::Barcode: return {trKey("template_edit_barcode"), true, 0.75, 0.5, 0.95};
    case SheetKind::QrCode: return {trKey("template_edit_qrcode"), true, 0.55, 0.4, 0.8};
    case SheetKind::If: return {trKey("template_edit_if"), true, 0.8, 0.5, 0.95};
    case SheetKind::Cut: return {trKey("template_edit_cut"), false, 0.35, 0.3, 0.6};
    case SheetKind::Spacer: return {trKey("template_edit_spacer"), false, 0.35, 0.3, 0.6};
    case SheetKind::Hr: return {trKey("template_edit_divider"), true, 0.4, 0.3, 0.6};
    case SheetKind::Row: return {trKey("template_edit_row"), true, 0.75, 0.4, 0.95};
    case SheetKind::Table: return {trKey("template_edit_table"), true, 0.75, 0.4, 0.95};
    }
    return {};
}

std::optional<qint64> parseWholeNumber(const QString &text)
{
    // The pattern lets through only ASCII digits with an optional sign, so "1.5", "1e3" and "12
    // mm" are refused before any conversion.
    static const QRegularExpression whole(QStringLiteral(R"(^[+-]?[0-9]+$)"));
    const QString trimmed = text.trimmed();
    if (!whole.match(trimmed).hasMatch())
        return std::nullopt;
    // The pattern does not limit the number of digits. 9223372036854775808 passes it but is one
    // above the qint64 maximum, so the conversion clears ok and the caller gets nothing.
    bool ok = false;
    const qint64 number = trimmed.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

QString blockValueText(const Json &block, const char *key, const QString &fallback)
{
    // An empty string is a value of its own and does not take the fallback: "times": "" shows an
    // empty field, while a missing "times" shows "1".
    const Json &value = printing::layout::fieldOf(block, key);
    return value.is_null() ? fallback : printing::layout::valueText(value);
}

// The fallbacks for align, times, weight, lines, mode, QR size and barcode height repeat the ones
// saveBlock uses when the field is empty. Change both together, or a block opened and saved
// untouched would get a different value from the one shown.
std::optional<SheetValues> startValues(SheetKind kind, const Json &block)
{
    SheetValues values;
    const auto set = [&values](const char *key, QVariant value) { values.insert(QString::fromLatin1(key), value); };
    switch (kind) {
    case SheetKind::Text: {
        // Bold is on only for a JSON true; 1 or "true" shows as off, and Save then writes a plain
        // false.
        const Json &style = printing::layout::fieldOf(block, "style");
        set("text", blockValueText(block, "text"));
        set("align", blockValueText(style, "align", QStringLiteral("left")));
        set("bold", printing::layout::fieldOf(style, "bold") == Json(true));
        break;
    }
    case SheetKind::Raw:
        set("hex", blockValueText(block, "hex"));
        break;
    case SheetKind::CashDrawer:
        break;
    case SheetKind::Beep:
        set("times", blockValueText(block, "times", QStringLiteral("1")));
        break;
    case SheetKind::Repeat: {
        // "from" wins whenever it is present and not null, even if it is an empty string;
        // otherwise the path comes from "rowsFrom". Save writes the path to "from" in both cases.
        QString path = blockValueText(block, "from");
        if (!sheetHasKey(block, "from") || printing::layout::fieldOf(block, "from").is_null())
            path = blockValueText(block, "rowsFrom");
        set("path", path);
        set("body", blockListText(printing::layout::arrayFieldOf(block, "each")));
        break;
    }
    case SheetKind::Hr: {
        const Json &given = printing::layout::fieldOf(block, "char");
        // A "char" that is present but null, a number or a list gives no values at all, whereas a
        // missing key goes on to the "-" default.
        if (sheetHasKey(block, "char") && !given.is_string())
            return std::nullopt;
        set("char", given.is_string() ? QString::fromStdString(given.get<std::string>()) : QStringLiteral("-"));
        set("weight", blockValueText(block, "weight", QStringLiteral("normal")));
        break;
    }
    case SheetKind::Spacer:
        set("lines", blockValueText(block, "lines", QStringLiteral("1")));
        break;
    case SheetKind::Cut:
        set("mode", blockValueText(block, "mode", QStringLiteral("full")));
        break;
    case SheetKind::If:
        set("when", blockValueText(block, "when"));
        set("then", blockListText(printing::layout::arrayFieldOf(block, "then")));
        set("else", blockListText(printing::layout::arrayFieldOf(block, "else")));
        break;
    case SheetKind::QrCode:
        set("data", blockValueText(block, "data"));
        set("size", blockValueText(block, "size", QStringLiteral("6")));
        break;
    // Width has no default: a missing one shows as an empty field, and saveBlock then leaves the
    // key out instead of inventing a number.
    case SheetKind::Barcode:
        set("format", sheetBarcodeFormat(blockValueText(block, "format")));
        set("data", blockValueText(block, "data"));
        set("hri", printing::layout::fieldOf(block, "hri") == Json(true));
        set("width", blockValueText(block, "width"));
        set("height", blockValueText(block, "height", QStringLiteral("6")));
        break;
    case SheetKind::Image:
        set("data", blockValueText(block, "data"));
        set("width", blockValueText(block, "width"));
        set("height", blockValueText(block, "height"));
        break;
    // An empty map, not nullopt, because nullopt would mean the block cannot be edited.
    case SheetKind::Row:
    case SheetKind::Table:
        break;
    }
    return values;
}

SaveOutcome saveBlock(SheetKind kind, const Json &block, const SheetValues &values)
{
    // All changes go into this copy. A failed check returns without it, so the caller never
    // receives a half-updated block. Anything that is not an object starts over as an empty one.
    Json out = block.is_object() ? block : Json::object();
    // Written for every kind, so a block without "type", or with one that has no sheet, becomes
    // "text" once saved from the text sheet.
    out["type"] = sheetUtf8(sheetKindName(kind));
    const auto text = [&values](const char *key) { return sheetUtf8(sheetValue(values, key)); };
    switch (kind) {
    case SheetKind::Text: {
        // A "style" that is no object counts as none and is replaced.
        const Json &given = printing::layout::fieldOf(block, "style");
        // Starting from the existing style keeps its keys other than "align" and "bold".
        Json style = given.is_object() ? given : Json::object();
        const QString align = sheetValue(values, "align");
        style["align"] = align.isEmpty() ? std::string("left") : sheetUtf8(align);
        style["bold"] = sheetFlag(values, "bold");
        out["text"] = text("text");
        out["style"] = style;
        break;
    }
    case SheetKind::Raw: {
        // White space is allowed between digits and empty text passes. Only the ends are trimmed
        // on saving: " 1b 40 " is stored as "1B 40".
        static const QRegularExpression hexOnly(QStringLiteral(R"(^[0-9A-Fa-f\s]*$)"));
        const QString hex = sheetValue(values, "hex");
        if (!hexOnly.match(hex).hasMatch())
            return {std::nullopt, QStringLiteral("Invalid hex: ") + hex};
        out["hex"] = sheetUtf8(hex.toUpper().trimmed());
        break;
    }
    case SheetKind::CashDrawer:
        break;
    case SheetKind::Beep:
        out["times"] = sheetWholeNumberOr(sheetValue(values, "times"), 1);
        break;
    case SheetKind::Repeat: {
        const QString body = sheetValue(values, "body");
        if (const auto problem = validateArrayJson(body))
            return {std::nullopt, QStringLiteral("Invalid JSON: ") + *problem};
        out["from"] = text("path");
        // Decoding is possible only because the check above returned for bad text. List items that
        // are not objects are dropped: [{"type":"cut"}, 5] saves one block.
        out["each"] = objectElements(sheetDecodeArray(body));
        break;
    }
    case SheetKind::Hr: {
        const QString weight = sheetValue(values, "weight");
        out["weight"] = weight.isEmpty() ? std::string("normal") : sheetUtf8(weight);
        // Stored as it stands in the values; cutting the text to one character is left to
        // dividerChar, which is not called here.
        out["char"] = text("char");
        break;
    }
    case SheetKind::Spacer:
        out["lines"] = sheetWholeNumberOr(sheetValue(values, "lines"), 1);
        break;
    case SheetKind::Cut: {
        const QString mode = sheetValue(values, "mode");
        out["mode"] = mode.isEmpty() ? std::string("full") : sheetUtf8(mode);
        break;
    }
    case SheetKind::If: {
        const QString thenText = sheetValue(values, "then");
        const QString elseText = sheetValue(values, "else");
        // Both branches are checked before either is written. Empty text is not a JSON array, so a
        // branch without blocks has to read "[]".
        if (validateArrayJson(thenText) || validateArrayJson(elseText))
            return {std::nullopt, QStringLiteral("Invalid JSON in then/else blocks")};
        out["when"] = text("when");
        out["then"] = objectElements(sheetDecodeArray(thenText));
        out["else"] = objectElements(sheetDecodeArray(elseText));
        break;
    }
    case SheetKind::QrCode: {
        const qint64 size = parseWholeNumber(sheetValue(values, "size")).value_or(6);
        out["data"] = text("data");
        // Text that is no number gives 6, and numbers are pulled into 1 to 12: "0" is saved as 1
        // and "20" as 12.
        out["size"] = std::clamp<qint64>(size, 1, 12);
        break;
    }
    case SheetKind::Barcode:
        out["format"] = sheetUtf8(sheetBarcodeFormat(sheetValue(values, "format")));
        out["data"] = text("data");
        out["hri"] = sheetFlag(values, "hri");
        // Clearing the field does not remove the key: a block with width 2 and an empty width
        // field is saved with width 2.
        sheetSetWholeNumberIfParsed(out, "width", sheetValue(values, "width"));
        // Unlike width, an unreadable height is replaced by 6 rather than left at the block's old
        // number.
        out["height"] = sheetWholeNumberOr(sheetValue(values, "height"), 6);
        break;
    case SheetKind::Image:
        out["data"] = text("data");
        sheetSetWholeNumberIfParsed(out, "width", sheetValue(values, "width"));
        sheetSetWholeNumberIfParsed(out, "height", sheetValue(values, "height"));
        break;
    case SheetKind::Row:
    case SheetKind::Table:
        // Refused because the values hold no columns; writing the block from them would silently
        // lose column edits.
        return {std::nullopt, QStringLiteral("Row and table blocks are saved with their columns")};
    }
    return {out, {}};
}

QString blockListText(const Json &value)
{
    if (value.is_array() && value.empty())
        return QStringLiteral("[]");
    return QString::fromStdString(value.dump(2, ' ', false, Json::error_handler_t::replace));
}

// The checks run from decoding to depth to type, so an object nested too deeply is reported for
// its depth and a shallow one for not being an array. Elements are not inspected here;
// objectElements filters them later.
std::optional<QString> validateArrayJson(const QString &text)
{
    const std::string utf8 = sheetUtf8(text);
    Json decoded;
    try {
        decoded = json_limits::parse(utf8);
    } catch (const json_limits::TooDeep &) {
        return QStringLiteral("Invalid JSON: nested deeper than %1 levels").arg(kSheetMaxJsonDepth);
    }
    if (decoded.is_discarded()) {
        // Parsed again only for the decoder's reason; the depth is known to be safe.
        try {
            (void)Json::parse(utf8);
        } catch (const std::exception &error) {
            return QStringLiteral("Invalid JSON: ") + QString::fromUtf8(error.what());
        }
        return QStringLiteral("Invalid JSON: ");
    }
    // The renderers' limit is measured on the decoded value itself, so this rule holds whatever
    // limit the parser applies.
    if (sheetJsonDepth(decoded) > kSheetMaxJsonDepth)
        return QStringLiteral("Invalid JSON: nested deeper than %1 levels").arg(kSheetMaxJsonDepth);
    if (!decoded.is_array())
        return QStringLiteral("Must be a JSON array");
    return std::nullopt;
}

Json objectElements(const Json &array)
{
    // Order is kept, and a value that is not an array yields an empty list, so the result can
    // always be stored as a block list.
    Json objects = Json::array();
    if (!array.is_array())
        return objects;
    for (const Json &element : array)
        if (element.is_object())
            objects.push_back(element);
    return objects;
}

QString dividerChar(const QString &fieldText)
{
    if (fieldText.isEmpty())
        return QStringLiteral("-");
    // QString stores UTF-16, where an emoji takes two units; keeping one would leave half a
    // character. The size test covers a lone high surrogate at the end. "=-" gives "=".
    const int length = fieldText.at(0).isHighSurrogate() && fieldText.size() > 1 ? 2 : 1;
    return fieldText.left(length);
}

} // namespace orvek::blocksheets
