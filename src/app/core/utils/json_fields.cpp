/*
 * Reads typed fields out of JSON objects and writes optional values back as JSON. The readers
 * share one lookup that treats an absent key and a null alike, as no value; a value of the wrong
 * kind is an error that names the key. Such errors are thrown as ModelFormatError, so callers have
 * one type to catch for malformed data. In the other direction, a missing value is written as
 * null, so it reads back as missing.
 */
#include "core/utils/json_fields.h"

#include "money/money_json.h"

#include <QRegularExpression>

namespace orvek::jsonfield {

namespace reading {

// The pointer leads into the object itself and holds only while that object lives unchanged.
const Json *present(const Json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

// Gives messages such as "price" must be a number, not string. It never returns, so the readers
// can use the value right after their check.
[[noreturn]] void wrongKind(const char *key, const char *expected, const Json &value)
{
    throw ModelFormatError(std::string("\"") + key + "\" must be " + expected + ", not " + value.type_name());
}

} // namespace reading

using reading::present;
using reading::wrongKind;

std::optional<QString> text(const Json &object, const char *key)
{
    const Json *v = present(object, key);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        wrongKind(key, "text", *v);
    return QString::fromStdString(v->get_ref<const std::string &>());
}

std::optional<bool> boolean(const Json &object, const char *key)
{
    const Json *v = present(object, key);
    if (!v)
        return std::nullopt;
    if (!v->is_boolean())
        wrongKind(key, "true or false", *v);
    return v->get<bool>();
}

std::optional<qint64> integer(const Json &object, const char *key)
{
    const Json *v = present(object, key);
    if (!v)
        return std::nullopt;
    // Goes by how the number is written: 3 passes, while 3.0 is stored as floating point and
    // refused.
    if (!v->is_number_integer())
        wrongKind(key, "a whole number", *v);
    // Non-negative numbers are parsed as unsigned 64-bit, so 9223372036854775808 would turn
    // negative in a qint64 without this check.
    if (v->is_number_unsigned() && v->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
        throw ModelFormatError(std::string("\"") + key + "\" is too large");
    return v->get<qint64>();
}

std::optional<double> real(const Json &object, const char *key)
{
    const Json *v = present(object, key);
    if (!v)
        return std::nullopt;
    if (!v->is_number())
        wrongKind(key, "a number", *v);
    // Whole numbers are accepted too and converted; strictReal() is the reader that refuses them.
    return v->get<double>();
}

std::optional<double> strictReal(const Json &object, const char *key)
{
    const Json *v = present(object, key);
    if (!v)
        return std::nullopt;
    // Here 5 is refused and 5.0 accepted, because only a number stored as floating point passes.
    if (!v->is_number_float())
        throw ModelFormatError(std::string("\"") + key + "\" must be a real number");
    return v->get<double>();
}

std::optional<Money> money(const Json &object, const char *key)
{
    const auto number = real(object, key);
    // An absent amount stays absent instead of becoming zero; a wrong kind has already thrown in
    // real().
    return number ? std::optional(Money::ofDouble(*number)) : std::nullopt;
}

std::optional<Money> strictMoney(const Json &object, const char *key)
{
    const auto number = strictReal(object, key);
    return number ? std::optional(Money::ofDouble(*number)) : std::nullopt;
}

// Tries the text as it stands first and rewrites it only when that fails. The key serves the error
// message alone.
QDateTime parseDateTime(const std::string &text, const char *key)
{
    const QString s = QString::fromStdString(text);
    QDateTime parsed = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!parsed.isValid()) {
        // Postgres writes a blank between date and time and up to six fraction digits.
        QString normalised = s;
        // An ISO date such as 2024-03-05 fills positions 0 to 9, so position 10 holds the
        // separator.
        if (normalised.size() > 10 && normalised.at(10) == u' ')
            normalised[10] = u'T';
        static const QRegularExpression longFraction(QStringLiteral("(\\.\\d{3})\\d+"));
        // Extra digits are cut, not rounded: .123987 becomes .123, and whatever follows the
        // fraction, such as an offset, stays.
        normalised.replace(longFraction, QStringLiteral("\\1"));
        parsed = QDateTime::fromString(normalised, Qt::ISODateWithMs);
    }
    if (!parsed.isValid())
        throw ModelFormatError(std::string("\"") + key + "\" is not an ISO 8601 date-time: " + text);
    return parsed;
}

std::optional<QDateTime> dateTime(const Json &object, const char *key)
{
    const Json *v = present(object, key);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        wrongKind(key, "date-time text", *v);
    return parseDateTime(v->get_ref<const std::string &>(), key);
}

std::optional<Json> any(const Json &object, const char *key)
{
    const Json *v = present(object, key);
    if (!v)
        return std::nullopt;
    return *v;
}

// An absent key, a null and an empty array all give an empty list. A single element that is not
// text rejects the whole list.
QStringList textList(const Json &object, const char *key)
{
    QStringList list;
    const Json *v = present(object, key);
    if (!v)
        return list;
    if (!v->is_array())
        wrongKind(key, "a list of texts", *v);
    for (const auto &element : *v) {
        if (!element.is_string())
            wrongKind(key, "a list of texts", element);
        list.append(QString::fromStdString(element.get_ref<const std::string &>()));
    }
    return list;
}

// Translates the JSON library's parse error, so that callers need to know only ModelFormatError.
Json parseDocument(const std::string &text)
{
    try {
        return Json::parse(text);
    } catch (const Json::parse_error &error) {
        throw ModelFormatError(std::string("not JSON: ") + error.what());
    }
}

// Returns the same reference it was given, so the check can stand inside an expression; no copy is
// made.
const Json &requireObject(const Json &value, const char *what)
{
    if (!value.is_object())
        throw ModelFormatError(std::string(what) + " must be a JSON object, not " + value.type_name());
    return value;
}

// A UTC time ends in Z, while a local time is written without an offset.
QString isoText(const QDateTime &dateTime)
{
    return dateTime.toString(Qt::ISODateWithMs);
}

Json nullableText(const QString &text)
{
    // Tests for a null string, not an empty one: QString() is written as null and "" as an empty
    // text.
    return text.isNull() ? Json(nullptr) : Json(text.toStdString());
}

Json nullableDateTime(const QDateTime &dateTime)
{
    return dateTime.isValid() ? Json(isoText(dateTime).toStdString()) : Json(nullptr);
}

Json value(const std::optional<QString> &v)
{
    // Only the optional decides here: a null QString inside a filled one is written as "", unlike
    // in nullableText().
    return v ? Json(v->toStdString()) : Json(nullptr);
}

Json value(const std::optional<bool> &v)
{
    return v ? Json(*v) : Json(nullptr);
}

Json value(const std::optional<qint64> &v)
{
    return v ? Json(static_cast<std::int64_t>(*v)) : Json(nullptr);
}

Json value(const std::optional<double> &v)
{
    return v ? Json(*v) : Json(nullptr);
}

Json value(const std::optional<Money> &v)
{
    return v ? moneyJson(*v) : Json(nullptr);
}

Json value(const std::optional<QDateTime> &v)
{
    return v ? Json(isoText(*v).toStdString()) : Json(nullptr);
}

Json value(const std::optional<Json> &v)
{
    return v ? *v : Json(nullptr);
}

Json value(const QStringList &texts)
{
    // Made an array explicitly, so that an empty list is written as [] and not as null.
    Json array = Json::array();
    for (const auto &t : texts)
        array.push_back(t.toStdString());
    return array;
}

} // namespace orvek::jsonfield
