/*
 * Reads typed fields out of JSON objects and writes them back for the record types. The opt
 * readers look a key up through present, which makes a missing key and null the same, then check
 * the kind before converting. A mismatch leaves through wrongKind as a FieldTypeError, so a caller
 * never gets a converted or default value in place of a wrong one. The toJson overloads go the
 * other way and write nullopt as null.
 */
#include "helpers/utils/record_json.h"

#include <QRegularExpression>

namespace orvek::recordjson {

namespace {

const Json *present(const Json &object, const char *key)
{
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

[[noreturn]] void wrongKind(const char *key, const char *expected)
{
    // A text under "allowed" read by optBool gives: "allowed" is not a boolean.
    throw FieldTypeError(std::string("\"") + key + "\" is not " + expected);
}

} // namespace

const Json &requireObject(const Json &value, const char *record)
{
    if (!value.is_object())
        throw FieldTypeError(std::string(record) + " is not a JSON object");
    return value;
}

// Gives an empty string for another kind instead of raising, so optText and textList check the
// kind before calling it.
QString toQString(const Json &value)
{
    if (!value.is_string())
        return QString();
    return QString::fromStdString(value.get<std::string>());
}

std::optional<QString> optText(const Json &object, const char *key)
{
    const Json *value = present(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        wrongKind(key, "a text");
    return toQString(*value);
}

std::optional<bool> optBool(const Json &object, const char *key)
{
    const Json *value = present(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_boolean())
        wrongKind(key, "a boolean");
    return value->get<bool>();
}

std::optional<double> optNumber(const Json &object, const char *key)
{
    const Json *value = present(object, key);
    if (!value)
        return std::nullopt;
    // Whole numbers pass as well: 3 is read as 3.0, while the text "3" raises.
    if (!value->is_number())
        wrongKind(key, "a number");
    return value->get<double>();
}

std::optional<QDateTime> optDateTime(const Json &object, const char *key)
{
    const std::optional<QString> text = optText(object, key);
    if (!text)
        return std::nullopt;
    QDateTime parsed = QDateTime::fromString(*text, Qt::ISODateWithMs);
    if (!parsed.isValid()) {
        // Postgres writes a blank between date and time and up to six fraction digits.
        QString normalised = *text;
        // Index 10 is the character right after a ten-character date such as 2024-05-01; the size
        // check keeps a bare date from being read past its end.
        if (normalised.size() > 10 && normalised.at(10) == u' ')
            normalised[10] = u'T';
        static const QRegularExpression longFraction(QStringLiteral("(\\.\\d{3})\\d+"));
        // Keeps three fraction digits and cuts the rest without rounding. Together with the step
        // above, "2024-05-01 10:20:30.123987" becomes "2024-05-01T10:20:30.123".
        normalised.replace(longFraction, QStringLiteral("\\1"));
        parsed = QDateTime::fromString(normalised, Qt::ISODateWithMs);
    }
    if (!parsed.isValid())
        wrongKind(key, "an ISO 8601 date");
    return parsed;
}

QStringList textList(const Json &object, const char *key)
{
    QStringList list;
    const Json *value = present(object, key);
    if (!value)
        return list;
    if (!value->is_array())
        wrongKind(key, "a list");
    for (const auto &element : *value) {
        // One element of another kind rejects the whole list; nothing is skipped.
        if (!element.is_string())
            wrongKind(key, "a list of texts");
        list.append(toQString(element));
    }
    return list;
}

Json anyValue(const Json &object, const char *key)
{
    auto it = object.find(key);
    return it == object.end() ? Json() : *it;
}

Json toJson(const std::optional<QString> &value)
{
    return value ? Json(value->toStdString()) : Json();
}

Json toJson(const std::optional<bool> &value)
{
    return value ? Json(*value) : Json();
}

Json toJson(const std::optional<double> &value)
{
    return value ? Json(*value) : Json();
}

Json toJson(const std::optional<QDateTime> &value)
{
    return value ? Json(value->toString(Qt::ISODateWithMs).toStdString()) : Json();
}

Json toJson(const QStringList &values)
{
    // Starting from an explicit array makes an empty list come out as [] rather than null.
    Json array = Json::array();
    for (const auto &value : values)
        array.push_back(value.toStdString());
    return array;
}

Json parseText(const QString &text)
{
    return Json::parse(text.toStdString());
}

} // namespace orvek::recordjson
