#pragma once

#include "json/ordered_json.h"
#include "money/money.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>
#include <string>

namespace orvek {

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
// Reals that must be written with a fraction or an exponent, as the backend writes
// numeric columns: 100 is refused, 100.0 read.
std::optional<double> strictReal(const Json &object, const char *key);
// Any JSON number as the amount it is written as, to the cent (half-up); beyond
// the bounds of Money the nearest bound, so that a stored record always reads.
std::optional<Money> money(const Json &object, const char *key);
// The same for an amount the backend writes as a numeric column: strictReal's
// refusals, then money's reading.
std::optional<Money> strictMoney(const Json &object, const char *key);
// ISO 8601 text, also as Postgres writes it (a blank before the time, microseconds).
std::optional<QDateTime> dateTime(const Json &object, const char *key);
// The value as it is, when present and not null.
std::optional<Json> any(const Json &object, const char *key);
// A list of texts; absent or null give an empty list.
QStringList textList(const Json &object, const char *key);

const Json &requireObject(const Json &value, const char *what);
QDateTime parseDateTime(const std::string &text, const char *key);
// JSON text of any shape; text that is not JSON throws ModelFormatError.
Json parseDocument(const std::string &text);

// A nested record read with Record::fromJson.
template<class Record>
std::optional<Record> record(const Json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    return Record::fromJson(requireObject(*it, key));
}

// A nested list of records; absent or null give an empty list.
template<class Record>
QList<Record> recordList(const Json &object, const char *key)
{
    QList<Record> list;
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return list;
    if (!it->is_array())
        throw ModelFormatError(std::string("\"") + key + "\" must be a list, not " + it->type_name());
    for (const auto &element : *it)
        list.append(Record::fromJson(requireObject(element, key)));
    return list;
}

// Writers: absent values become null.
Json value(const std::optional<QString> &v);
Json value(const std::optional<bool> &v);
Json value(const std::optional<qint64> &v);
Json value(const std::optional<double> &v);
// A number, as moneyJson writes it.
Json value(const std::optional<Money> &v);
Json value(const std::optional<QDateTime> &v);
Json value(const std::optional<Json> &v);
Json value(const QStringList &texts);
QString isoText(const QDateTime &dateTime);
// For records that keep an absent text as a null QString and an absent date-time
// as an invalid one: those are written as JSON null.
Json nullableText(const QString &text);
Json nullableDateTime(const QDateTime &dateTime);

template<class Record>
Json value(const std::optional<Record> &record)
{
    return record ? record->toJson() : Json(nullptr);
}

template<class Record>
Json value(const QList<Record> &records)
{
    Json array = Json::array();
    for (const auto &record : records)
        array.push_back(record.toJson());
    return array;
}

} // namespace jsonfield

// Reads every element of a JSON array of objects with T::fromJson, in array order.
template<class T>
QList<T> modelList(const Json &document)
{
    if (!document.is_array())
        throw ModelFormatError(std::string("expected a JSON array, not ") + document.type_name());
    QList<T> records;
    records.reserve(static_cast<qsizetype>(document.size()));
    for (const auto &element : document)
        records.append(T::fromJson(jsonfield::requireObject(element, "list element")));
    return records;
}

// Decodes JSON text that must hold an array of objects and reads each element with
// T::fromJson, in array order.
template<class T>
QList<T> parseModelList(const std::string &text)
{
    return modelList<T>(jsonfield::parseDocument(text));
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
