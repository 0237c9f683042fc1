#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

namespace orvek {

using Json = nlohmann::ordered_json;

// A record that cannot be read: a value of the wrong kind, a date that does not
// parse, a list that is not a list. Readers fail as a whole; nothing is half filled.
class ModelFormatError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Typed reads of one key of a JSON object. A missing key or null gives nothing;
// a value of another kind throws ModelFormatError naming the key.
namespace jsonfield {

std::optional<QString> text(const Json &object, const char *key);
std::optional<bool> boolean(const Json &object, const char *key);
// Integers only: 1 is read, 1.0 is refused.
std::optional<qint64> integer(const Json &object, const char *key);
// Any JSON number, widened to double.
std::optional<double> real(const Json &object, const char *key);
// ISO 8601 text.
std::optional<QDateTime> dateTime(const Json &object, const char *key);
// The value as it is, when present and not null.
std::optional<Json> any(const Json &object, const char *key);

const Json &requireObject(const Json &value, const char *what);
QDateTime parseDateTime(const std::string &text, const char *key);

// Writers: absent values become null.
Json value(const std::optional<QString> &v);
Json value(const std::optional<bool> &v);
Json value(const std::optional<qint64> &v);
Json value(const std::optional<double> &v);
Json value(const std::optional<QDateTime> &v);
Json value(const std::optional<Json> &v);
QString isoText(const QDateTime &dateTime);

} // namespace jsonfield

// Decodes JSON text that must hold an array of objects and reads each element with
// T::fromJson, in array order.
template<class T>
QList<T> parseModelList(const std::string &text)
{
    Json document;
    try {
        document = Json::parse(text);
    } catch (const Json::parse_error &error) {
        throw ModelFormatError(std::string("not JSON: ") + error.what());
    }
    if (!document.is_array())
        throw ModelFormatError("expected a JSON array");
    QList<T> records;
    records.reserve(static_cast<qsizetype>(document.size()));
    for (const auto &element : document)
        records.append(T::fromJson(jsonfield::requireObject(element, "list element")));
    return records;
}

template<class T>
QList<T> parseModelList(const QByteArray &text)
{
    return parseModelList<T>(text.toStdString());
}

template<class T>
QList<T> parseModelList(const QString &text)
{
    return parseModelList<T>(text.toStdString());
}

} // namespace orvek
