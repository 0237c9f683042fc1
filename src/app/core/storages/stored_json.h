#pragma once

#include "json/ordered_json.h"

#include <QString>
#include <optional>
#include <stdexcept>

namespace orvek {

// A stored value whose content is not what its key holds (not JSON, or JSON of
// another shape). The message names the key, never the value.
class StoredRecordError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A discarded value (is_discarded()) when the text is not JSON.
nlohmann::ordered_json parseStoredJson(const QString &text);

// Decodes a stored text; a text that is not JSON is logged and thrown as
// StoredRecordError.
nlohmann::ordered_json decodeStoredJson(const QString &key, const QString &text);

// Logs that the value under key is not what it should be (names the key only).
void logStoredProblem(const QString &key, const QString &expected);

// Logs and throws that the value under key has the wrong shape.
[[noreturn]] void failStoredShape(const QString &key, const QString &expected);

QString encodeStoredJson(const nlohmann::ordered_json &value);

inline QString jsonText(const nlohmann::ordered_json &value)
{
    return QString::fromStdString(value.get<std::string>());
}

} // namespace orvek
