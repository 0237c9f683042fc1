/*
 * Rebuilds blocks of a layout document in one fixed form: a new object is written for each block
 * from the fields its kind knows, so other keys fall away, alternative names are merged and
 * defaults filled in. The public functions check the nesting depth before the recursive work
 * begins. sanitizeBlock and childBlocks then call each other for the contents of "if" and
 * "repeat", counting depth as they go. An empty optional rejects a block; inside a list such a
 * block is left out.
 */
#include "printing/layout/layout_sanitizer.h"

#include "printing/layout/layout_blocks.h"

#include "printing/json_limits.h"
#include "json/ordered_json.h"

namespace orvek::printing::layout {

namespace {

// a ?? b ?? ...: the first key present and not null, without copying it.
const Json *firstOf(const Json &object, std::initializer_list<const char *> keys)
{
    // The pointer leads into `object`, which must outlive it; an empty text or false is a value
    // and ends the search.
    for (const char *key : keys) {
        const auto it = object.find(key);
        if (it != object.end() && !it->is_null())
            return &*it;
    }
    return nullptr;
}

// a ?? b ?? ... as a value.
Json either(const Json &object, std::initializer_list<const char *> keys, Json fallback = Json())
{
    for (const char *key : keys) {
        const auto it = object.find(key);
        if (it != object.end() && !it->is_null())
            return *it;
    }
    return fallback;
}

std::string textOf(const Json &value)
{
    return value.is_string() ? value.get<std::string>() : value.dump();
}

Json textEither(const Json &object, std::initializer_list<const char *> keys, const char *fallback)
{
    const Json value = either(object, keys);
    return value.is_null() ? Json(fallback) : Json(textOf(value));
}

std::string kindOf(const Json &schema)
{
    // Two notations are read: {"type": "hr"} and the JSON Schema form {"properties": {"type":
    // {"const": "hr"}}}. The schema must be an object, since value() throws on anything else; both
    // callers of sanitizeBlock check that.
    Json kind;
    const Json properties = schema.value("properties", Json());
    if (properties.is_object() && properties.value("type", Json()).is_object())
        kind = properties["type"].value("const", Json());
    else
        kind = schema.value("type", Json());
    return kind.is_null() ? std::string("text") : textOf(kind);
}

bool isTrue(const Json &value) { return value.is_boolean() && value.get<bool>(); }

// The same answer as sanitizeAlign, without a round trip through QString for the
// plain ASCII texts that alignments are.
std::string alignName(const Json &value)
{
    if (value.is_null())
        return "left";
    std::string text = value.is_string() ? value.get<std::string>() : value.dump();
    // "center" is the longest name accepted and has six bytes, so a longer text cannot match.
    if (text.size() > 6)
        return "left";
    for (char &c : text) {
        // The original value is passed on, as `text` may already be partly lowered.
        if (static_cast<unsigned char>(c) >= 0x80)
            return sanitizeAlign(value).toStdString(); // Unicode case rules apply
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return text == "center" || text == "right" ? text : std::string("left");
}

// A plain cell {"w", "text", "align"}, as rows and tables write it.
Json plainCell(const Json &cell)
{
    const Json *width = firstOf(cell, {"w", "width"});
    const Json *text = firstOf(cell, {"text"});
    Json out = Json::object();
    out["w"] = toInt(width ? *width : Json(), 1);
    out["text"] = text ? textOf(*text) : std::string();
    out["align"] = alignName(fieldOf(cell, "align"));
    return out;
}

QString alignIn(const Json &style, const Json &fallback)
{
    // A style object decides alone: without an "align" in it the block's own "align" is not
    // consulted and a null goes to sanitizeAlign.
    return sanitizeAlign(style.is_object() ? style.value("align", Json()) : fallback);
}

std::string barcodeFormat(const Json &schema)
{
    std::string format;
    // A "format" text wins; otherwise the first entry of the schema's "enum" is used, so ["ean13",
    // "ean8"] gives "EAN13", and with neither the result is CODE128.
    if (schema.value("format", Json()).is_string()) {
        format = schema["format"].get<std::string>();
    } else {
        const Json properties = schema.value("properties", Json());
        const Json formatSchema = properties.is_object() ? properties.value("format", Json()) : Json();
        const Json choices = formatSchema.is_object() ? formatSchema.value("enum", Json()) : Json();
        if (choices.is_array() && !choices.empty() && choices[0].is_string())
            format = choices[0].get<std::string>();
    }
    format = QString::fromStdString(format).toUpper().toStdString();
    return format.empty() ? "CODE128" : format;
}

std::optional<Json> sanitizeBlock(const Json &schema, int depth);

// Children below the renderers' deepest level would never print: they are dropped.
Json childBlocks(const Json &value, int depth)
{
    Json blocks = Json::array();
    // Top blocks have depth 0 and their children 1, so a child list at depth 64 comes back empty.
    // This also bounds the mutual recursion with sanitizeBlock.
    if (depth >= kMaxBlockDepth)
        return blocks;
    // A single object counts as a list of one; order is kept, and elements that are no objects or
    // are rejected are left out.
    for (const Json *element : listedValues(value))
        if (element->is_object())
            if (auto block = sanitizeBlock(*element, depth))
                blocks.push_back(std::move(*block));
    return blocks;
}

} // namespace

namespace {

Json rowCells(const Json &list)
{
    Json cells = Json::array();
    for (const auto &cell : list) {
        if (!cell.is_object())
            continue;
        const Json &block = fieldOf(cell, "block");
        if (!block.is_object()) {
            cells.push_back(plainCell(cell));
            continue;
        }
        const Json *width = firstOf(cell, {"w", "width"});
        const Json &style = fieldOf(block, "style");
        // The text is sought in the block, then beside it in the cell, and is empty when neither
        // has one.
        const Json text = either(block, {"text"}, either(cell, {"text"}, Json("")));
        // The inner type is written as "text" whatever it was, so a cell holds nothing but text.
        cells.push_back({{"w", toInt(width ? *width : Json(), 1)},
                         {"block",
                          {{"type", "text"},
                           {"text", textOf(text)},
                           {"style",
                            {{"align", alignName(style.is_object() ? fieldOf(style, "align") : fieldOf(cell, "align"))},
                             {"bold", style.is_object() && isTrue(fieldOf(style, "bold"))}}}}}});
    }
    return cells;
}

Json tableCells(const Json &list)
{
    Json cells = Json::array();
    for (const auto &cell : list)
        if (cell.is_object())
            cells.push_back(plainCell(cell));
    return cells;
}

} // namespace

Json sanitizeRowCols(const Json &list)
{
    // Must come first: copying or dumping a JSON value recurses once per level, so an extreme
    // nesting could exhaust the stack.
    json_limits::checkDepth(list);
    return rowCells(list);
}

Json sanitizeHeaderOrRow(const Json &list)
{
    json_limits::checkDepth(list);
    return tableCells(list);
}

std::optional<Json> sanitizeBlockSchema(const Json &schema)
{
    json_limits::checkDepth(schema);
    if (!schema.is_object())
        return std::nullopt;
    return sanitizeBlock(schema, 0);
}

namespace {

std::optional<Json> sanitizeBlock(const Json &schema, int depth)
{
    const std::string kind = kindOf(schema);
    Json block{{"type", kind}};
    if (kind == "text") {
        const Json style = schema.value("style", Json());
        // The sample replaces an absent or null text; an empty text stays empty.
        block["text"] = textEither(schema, {"text"}, "Sample");
        // As in alignIn, a style object is the sole source of bold when present; "bold" on the
        // block counts just without one.
        block["style"] = {{"align", alignIn(style, schema.value("align", Json())).toStdString()},
                          {"bold", isTrue(style.is_object() ? style.value("bold", Json()) : schema.value("bold", Json()))}};
    } else if (kind == "hr") {
        // Weight and character exclude each other, with the weight ahead as in ruleChar.
        // contains() is true for null as well, so {"weight": null} becomes "normal".
        if (schema.contains("weight"))
            block["weight"] = textEither(schema, {"weight"}, "normal");
        else
            block["char"] = textEither(schema, {"char", "ch"}, "-");
    } else if (kind == "spacer") {
        block["lines"] = toInt(either(schema, {"lines", "count"}), 1);
    } else if (kind == "cut") {
        block["mode"] = textEither(schema, {"mode"}, "full");
    } else if (kind == "row") {
        const Json *cols = firstOf(schema, {"cols", "columns"});
        // Cells of the wrong type reject the whole block, while absent ones give an empty row.
        if (cols && !cols->is_array())
            return std::nullopt;
        block["cols"] = cols ? rowCells(*cols) : Json::array();
    } else if (kind == "table") {
        const Json *header = firstOf(schema, {"header"});
        const Json *row = firstOf(schema, {"row", "columns"});
        if ((header && !header->is_array()) || (row && !row->is_array()))
            return std::nullopt;
        block["rowsFrom"] = textEither(schema, {"rowsFrom", "from"}, "");
        if (Json cells = header ? tableCells(*header) : Json::array(); !cells.empty())
            block["header"] = std::move(cells);
        if (Json cells = row ? tableCells(*row) : Json::array(); !cells.empty())
            block["row"] = std::move(cells);
    } else if (kind == "if") {
        block["when"] = textEither(schema, {"when"}, "");
        block["then"] = childBlocks(fieldOf(schema, "then"), depth + 1);
        block["else"] = childBlocks(fieldOf(schema, "else"), depth + 1);
    } else if (kind == "qrcode") {
        block["data"] = textEither(schema, {"data", "text"}, "");
        block["size"] = toInt(either(schema, {"size", "scale"}), 6);
    } else if (kind == "barcode") {
        block["data"] = textEither(schema, {"data", "text"}, "");
        block["format"] = barcodeFormat(schema);
        block["width"] = toInt(schema.value("width", Json()), 0);
        block["height"] = toInt(schema.value("height", Json()), 6);
        // The key is written just when it has a value, and the check makes the lookup by [] valid,
        // since on a const object the key must exist. Values other than true, such as 1, become
        // false.
        if (!schema.value("hri", Json()).is_null())
            block["hri"] = isTrue(schema["hri"]);
    } else if (kind == "raw") {
        block["hex"] = QString::fromStdString(textEither(schema, {"hex", "bytes", "data"}, "").get<std::string>())
                           .toUpper().toStdString();
    } else if (kind == "image") {
        block["data"] = textEither(schema, {"data", "src"}, "");
        block["width"] = toInt(schema.value("width", Json()), 0);
        block["height"] = toInt(schema.value("height", Json()), 0);
    } else if (kind == "beep") {
        block["times"] = toInt(schema.value("times", Json()), 1);
    } else if (kind == "cashdrawer") {
        // a drawer kick carries nothing more
    } else if (kind == "repeat") {
        block["from"] = textEither(schema, {"from", "rowsFrom"}, "");
        block["each"] = childBlocks(fieldOf(schema, "each"), depth + 1);
    } else {
        // An unknown kind loses its type and becomes a plain text block, with "label" as second
        // source of its text.
        block = {{"type", "text"},
                 {"text", textEither(schema, {"text", "label"}, "Sample")},
                 {"style", {{"align", "left"}, {"bold", false}}}};
    }
    return block;
}

} // namespace

} // namespace orvek::printing::layout
