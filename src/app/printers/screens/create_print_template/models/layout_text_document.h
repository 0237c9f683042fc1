#pragma once

#include "json/ordered_json_fwd.h"

#include <QString>
#include <optional>

// The editor's layout document as JSON text: how it is read and written back.
namespace orvek::layoutdoc {

using Json = nlohmann::ordered_json;

// The object the text holds; nothing for blank text, text that is not JSON (or
// nests too deep to read) and JSON that is no object.
std::optional<Json> parseStrict(const QString &text);
// The same, an empty document instead of nothing.
Json parseOrEmpty(const QString &text);
// Two-space indent; key order and integers kept.
QString writeText(const Json &layout);

// "blocks" when it is an array, else an empty list.
Json blocksOf(const Json &layout);
// "data" when it is an object, else an empty object.
Json dataOf(const Json &layout);

// The editor's printer fields from a document: characters per line and code page.
struct PrinterFields
{
    std::optional<int> widthChars;
    std::optional<int> codepage;
};
PrinterFields printerFieldsOf(const Json &layout);

} // namespace orvek::layoutdoc
