/*
 * Turns the editor's text into a JSON object and back, and picks out the parts the editor works
 * with. The block and data readers give an empty value for a missing or wrongly typed part, so
 * callers can loop over the result without checking it.
 */
#include "printers/screens/create_print_template/models/layout_text_document.h"

#include "json/ordered_json.h"
#include "printing/json_limits.h"
#include "printing/layout/layout_text.h"

namespace orvek::layoutdoc {

std::optional<Json> parseStrict(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    try {
        const QByteArray utf8 = trimmed.toUtf8();
        Json parsed = json_limits::parse(std::string_view(utf8.constData(), size_t(utf8.size())));
        if (!parsed.is_object())
            return std::nullopt;
        return parsed;
    } catch (const std::exception &) {
        return std::nullopt; // nested beyond what is read
    }
}

Json parseOrEmpty(const QString &text)
{
    return parseStrict(text).value_or(Json::object());
}

QString writeText(const Json &layout)
{
    // Invalid UTF-8 becomes the replacement character here, where dump() would otherwise throw.
    // Non-ASCII letters are written as they are, not as escapes.
    return QString::fromStdString(layout.dump(2, ' ', false, Json::error_handler_t::replace));
}

Json blocksOf(const Json &layout)
{
    // find() gives end() for a value that is no object, so no type check is needed first.
    const auto it = layout.find("blocks");
    return it != layout.end() && it->is_array() ? *it : Json::array();
}

Json dataOf(const Json &layout)
{
    const auto it = layout.find("data");
    return it != layout.end() && it->is_object() ? *it : Json::object();
}

PrinterFields printerFieldsOf(const Json &layout)
{
    PrinterFields fields;
    fields.widthChars = printing::layout::charsPerLine(layout);
    const auto printer = layout.find("printer");
    if (printer != layout.end() && printer->is_object())
        if (const auto codepage = printer->find("codepage"); codepage != printer->end())
            fields.codepage = printing::layout::tryParseInt(*codepage);
    return fields;
}

} // namespace orvek::layoutdoc
