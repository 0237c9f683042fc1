/*
 * Reads the fields of a layout document leniently: an absent key or a value of the wrong type
 * gives a default where a direct lookup would throw. The lookups rest on fieldOf, which hands out
 * references into the document or to a shared static null, so calls can be nested without checks
 * in between. Those references and the pointers from listedValues hold no data themselves, so the
 * document must outlive them.
 */
#include "printing/layout/layout_blocks.h"

#include "json/ordered_json.h"

#include <QRegularExpression>

#include <algorithm>

namespace orvek::printing::layout {

namespace {

const Json &blockNullJson()
{
    // Static, so that the reference handed out stays valid after the call.
    static const Json none;
    return none;
}

const Json &blockEmptyArray()
{
    static const Json empty = Json::array();
    return empty;
}

bool blockFieldIsTrue(const Json &object, const char *key)
{
    // The comparison checks the type as well: the text "true" and the number 1 do not count.
    return fieldOf(object, key) == Json(true);
}

} // namespace

const Json &fieldOf(const Json &object, const char *key)
{
    if (!object.is_object())
        return blockNullJson();
    const auto it = object.find(key);
    return it == object.end() ? blockNullJson() : *it;
}

QString fieldText(const Json &object, const char *key)
{
    const Json &value = fieldOf(object, key);
    if (value.is_null())
        return {};
    return valueText(value);
}

const Json &arrayFieldOf(const Json &object, const char *key)
{
    const Json &value = fieldOf(object, key);
    return value.is_array() ? value : blockEmptyArray();
}

std::string blockKind(const Json &block)
{
    const Json &type = fieldOf(block, "type");
    return type.is_string() ? type.get<std::string>() : std::string("text");
}

bool isSkippedBlock(const Json &block)
{
    return !block.is_object() || blockFieldIsTrue(block, "hidden");
}

Json coerceList(const Json &value)
{
    if (value.is_array())
        return value;
    if (value.is_null())
        return Json::array();
    return Json::array({value});
}

std::vector<const Json *> listedValues(const Json &value)
{
    std::vector<const Json *> values;
    if (value.is_array()) {
        values.reserve(value.size());
        for (const auto &element : value)
            values.push_back(&element);
    } else if (!value.is_null()) {
        values.push_back(&value);
    }
    return values;
}

Json elementScope(const Json &element)
{
    return element.is_object() ? element : Json{{"value", element}};
}

bool boldMarked(const Json &cell)
{
    if (!cell.is_object())
        return false;
    const Json &block = fieldOf(cell, "block");
    // One mark is enough; a false in one place does not cancel a true in another.
    return blockFieldIsTrue(fieldOf(block, "style"), "bold") || blockFieldIsTrue(block, "bold")
           || blockFieldIsTrue(fieldOf(cell, "style"), "bold") || blockFieldIsTrue(cell, "bold");
}

bool anyBoldMarked(const Json &cells)
{
    return cells.is_array() && std::any_of(cells.begin(), cells.end(), [](const Json &cell) { return boldMarked(cell); });
}

CellContent cellContent(const Json &cell, const Json &first, const Json &second, const QString &defaultAlignment,
                        Unresolved unresolved)
{
    if (!cell.is_object())
        return {QString(), QStringLiteral("left")};
    const Json &block = fieldOf(cell, "block");
    // A block object takes over completely: text or "align" beside it in the cell is not
    // consulted, even when the block lacks them.
    if (block.is_object()) {
        const Json &style = fieldOf(block, "style");
        const Json &align = fieldOf(style, "align");
        return {interpolate(fieldText(block, "text"), first, second, unresolved),
                align.is_null() ? defaultAlignment : valueText(align)};
    }
    const Json &align = fieldOf(cell, "align");
    return {interpolate(fieldText(cell, "text"), first, second, unresolved), align.is_null() ? defaultAlignment : valueText(align)};
}

QString ruleChar(const Json &block)
{
    // A weight other than these three falls through to "char": {"weight": "double", "char": "*"}
    // draws "*".
    const Json &weight = fieldOf(block, "weight");
    if (weight == Json("thick"))
        return QStringLiteral("=");
    if (weight == Json("thin") || weight == Json("normal"))
        return QStringLiteral("-");
    const QString given = fieldText(block, "char");
    if (given.isEmpty())
        return QStringLiteral("-");
    // Two UTF-16 units are taken for a surrogate pair, so that such a character is not cut in
    // half.
    return given.left(given.at(0).isHighSurrogate() && given.size() > 1 ? 2 : 1);
}

int spacerLines(const Json &block)
{
    // Absent gives 1, -3 gives 0 and 80 gives 50.
    return std::clamp(toInt(fieldOf(block, "lines"), 1), 0, kMaxSpacerLines);
}

QString listPath(const Json &block, const char *key)
{
    // One or two braces are accepted on either side, so "{{ items }}" and "{items}" both give
    // "items"; "{{a}}{{b}}" does not match and is returned unchanged as the path.
    static const QRegularExpression singlePlaceholder(QStringLiteral(R"(^\s*\{\{?\s*([a-zA-Z0-9_\.]+)\s*\}\}?\s*$)"));
    const Json &value = fieldOf(block, key);
    if (!value.is_string())
        return {};
    const QString path = QString::fromStdString(value.get<std::string>());
    const auto match = singlePlaceholder.match(path);
    return match.hasMatch() ? match.captured(1) : path;
}

const Json &tableHeaderCells(const Json &block)
{
    const Json &header = fieldOf(block, "header");
    // A header that is null or no array makes the row's own cells serve as the heading.
    if (header.is_array())
        return header.empty() ? blockEmptyArray() : header;
    return arrayFieldOf(block, "row");
}

} // namespace orvek::printing::layout
