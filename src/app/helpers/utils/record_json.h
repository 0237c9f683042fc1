#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

namespace orvek::recordjson {

using Json = nlohmann::ordered_json;

// Raised when a record's field holds a JSON value of another kind than declared:
// the whole record (and the answer holding it) is then unreadable.
class FieldTypeError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The object behind a record: a JSON object, or an error naming what it was.
const Json &requireObject(const Json &value, const char *record);

// Optional fields: absent or null give nullopt, another kind raises FieldTypeError.
std::optional<QString> optText(const Json &object, const char *key);
std::optional<bool> optBool(const Json &object, const char *key);
std::optional<double> optNumber(const Json &object, const char *key);
// ISO 8601 text; text that is not a date raises FieldTypeError.
std::optional<QDateTime> optDateTime(const Json &object, const char *key);
// Absent or null give an empty list.
QStringList textList(const Json &object, const char *key);
// Any JSON value, held as received (null when absent).
Json anyValue(const Json &object, const char *key);

template<class Record>
std::optional<Record> optRecord(const Json &object, const char *key)
{
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    if (!it->is_object())
        throw FieldTypeError(std::string("\"") + key + "\" is not an object");
    return Record::fromJson(*it);
}

template<class Record>
QList<Record> recordList(const Json &object, const char *key)
{
    QList<Record> list;
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return list;
    if (!it->is_array())
        throw FieldTypeError(std::string("\"") + key + "\" is not a list");
    for (const auto &element : *it) {
        if (!element.is_object())
            throw FieldTypeError(std::string("an element of \"") + key + "\" is not an object");
        list.append(Record::fromJson(element));
    }
    return list;
}

Json toJson(const std::optional<QString> &value);
Json toJson(const std::optional<bool> &value);
Json toJson(const std::optional<double> &value);
Json toJson(const std::optional<QDateTime> &value);
Json toJson(const QStringList &values);

template<class Record>
Json toJson(const std::optional<Record> &record)
{
    return record ? record->toJson() : Json();
}

template<class Record>
Json toJson(const QList<Record> &records)
{
    Json array = Json::array();
    for (const auto &record : records)
        array.push_back(record.toJson());
    return array;
}

// Parses a JSON text; malformed text raises nlohmann's parse error.
Json parseText(const QString &text);

// A top-level JSON array of records.
template<class Record>
QList<Record> recordsOf(const Json &array)
{
    if (!array.is_array())
        throw FieldTypeError("the answer is not a list");
    QList<Record> list;
    for (const auto &element : array)
        list.append(Record::fromJson(element));
    return list;
}

template<class Record>
QList<Record> recordListFromText(const QString &text)
{
    return recordsOf<Record>(parseText(text));
}

QString toQString(const Json &value); // a JSON text value as QString ("" for others)

} // namespace orvek::recordjson
