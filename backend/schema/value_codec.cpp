/*
 * Converts values between the JSON exchanged with clients and the form SQLite keeps, choosing the
 * conversion by the column's type. On the way in, toStorage hands a value to a helper that accepts
 * several spellings, returns one canonical form or throws a Postgres-style error; fromStorage is
 * the way back. Filter operands and column defaults take the same inward path, with exceptions for
 * text and JSON filters, so that they match what a write stored. Null passes through in both
 * directions, and the functions share no changing state.
 */
#include "backend/schema/value_codec.h"
#include "backend/http/api_error.h"
#include "names/name_rule.h"
#include "printing/json_limits.h"

#include <QDateTime>
#include <QTimeZone>
#include <QUuid>

#include <cmath>
#include <regex>

namespace orvek::backend::schema {

using Json = nlohmann::ordered_json;

namespace {

// The value as quoted in error messages: strings go in bare, since dump() would wrap them in a
// second pair of quotes.
std::string shown(const Json &value)
{
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// Accepts a JSON integer, a whole real (3.0 gives 3) or decimal text with spaces around it (" 42 "
// gives 42). Refuses 3.5, the text "4.0", booleans, arrays and objects.
Json toInteger(const Json &value)
{
    if (value.is_number_integer() || value.is_number_unsigned())
        return value.get<std::int64_t>();
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // The bound stays just under the largest 64-bit integer, about 9.223e18, because casting a
        // larger double would be undefined behaviour.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.2e18)
            return std::int64_t(d);
    }
    if (value.is_string()) {
        bool ok = false;
        const qint64 n = QString::fromStdString(value.get<std::string>()).trimmed().toLongLong(&ok);
        if (ok)
            return std::int64_t(n);
    }
    throw errors::invalidInput("integer", shown(value));
}

Json toNumeric(const Json &value)
{
    // "1e999" reads as infinity; no column holds one.
    if (value.is_number() && std::isfinite(value.get<double>()))
        return value.get<double>();
    if (value.is_string()) {
        bool ok = false;
        const double d = QString::fromStdString(value.get<std::string>()).trimmed().toDouble(&ok);
        // Qt also reads "inf" and "nan" as numbers, so a successful parse alone is not enough.
        if (ok && std::isfinite(d))
            return d;
    }
    throw errors::invalidInput("numeric", shown(value));
}

// Booleans are stored as 1 or 0. The text spellings are matched without regard to case or outer
// spaces; a JSON number is refused, even though the text "1" is accepted.
Json toBoolean(const Json &value)
{
    if (value.is_boolean())
        return value.get<bool>() ? 1 : 0;
    if (value.is_string()) {
        const QString s = QString::fromStdString(value.get<std::string>()).trimmed().toLower();
        if (s == "true" || s == "t" || s == "yes" || s == "on" || s == "1")
            return 1;
        if (s == "false" || s == "f" || s == "no" || s == "off" || s == "0")
            return 0;
    }
    throw errors::invalidInput("boolean", shown(value));
}

// Always UTC, three millisecond digits and a literal offset: with one fixed width, comparing two
// stored timestamps as text gives their order in time. Changing the format would break comparisons
// with rows already stored.
QString formatUtc(const QDateTime &dt)
{
    return dt.toUTC().toString("yyyy-MM-ddTHH:mm:ss.zzz") + "+00:00";
}

// Brings any accepted spelling to the one stored form: "2024-05-01T12:00:00+02:00" becomes
// "2024-05-01T10:00:00.000+00:00". The attempts run from the fullest form to the loosest, each
// only when the one before failed.
Json toTimestamp(const Json &value)
{
    if (value.is_string()) {
        const QString s = QString::fromStdString(value.get<std::string>()).trimmed();
        QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
        // Second attempt, for the Postgres spelling with a space between date and time.
        if (!dt.isValid()) {
            QString spaced = s;
            spaced.replace(' ', 'T');
            dt = QDateTime::fromString(spaced, Qt::ISODateWithMs);
        }
        if (!dt.isValid()) {
            // Last attempt: a bare date means midnight UTC of that day.
            const QDate date = QDate::fromString(s, Qt::ISODate);
            if (date.isValid())
                dt = QDateTime(date, QTime(0, 0), QTimeZone::utc());
        }
        if (dt.isValid()) {
            // Rebuilding from the date and time keeps the clock digits. Without this, formatUtc
            // would convert from the machine's own zone, and 10:00 on a machine at UTC+3 would be
            // stored as 07:00.
            if (dt.timeSpec() == Qt::LocalTime) // no offset given: the server's zone is UTC
                dt = QDateTime(dt.date(), dt.time(), QTimeZone::utc());
            return formatUtc(dt).toStdString();
        }
    }
    throw ApiError(400, "22007", "invalid input syntax for type timestamp with time zone: \"" + shown(value) + "\"");
}

// Refuses no kind of value: a number, array or object becomes its JSON text, so 5 is kept as "5".
// The result is always a JSON string, which toStorage relies on when it takes a string reference
// from it.
Json toText(const Json &value)
{
    if (value.is_string())
        return value;
    if (value.is_boolean())
        return value.get<bool>() ? "true" : "false";
    return value.dump();
}

} // namespace

// The fault check sees the name as given; trimming comes only after it passes. The codes are
// Postgres' own: 23514 for a failed check, 22001 for text that is too long.
std::string keptName(names::NameKind kind, const std::string &field, const std::string &name)
{
    switch (names::nameFault(kind, name)) {
    case names::NameFault::Blank:
        throw ApiError(400, "23514", "new row violates check constraint \"" + field + "_not_blank\": \""
                                         + field + "\" needs a visible character; spaces and invisible "
                                                         "characters alone are no name");
    case names::NameFault::TooLong:
        throw ApiError(400, "22001", "value too long for column \"" + field + "\": at most "
                                         + std::to_string(names::longestName(kind)) + " characters");
    case names::NameFault::None: break;
    }
    return names::trimmedName(name);
}

const char *typeName(ColumnType type)
{
    switch (type) {
    case ColumnType::Text: return "text";
    case ColumnType::Integer: return "integer";
    case ColumnType::Numeric: return "numeric";
    case ColumnType::Boolean: return "boolean";
    case ColumnType::Json: return "jsonb";
    case ColumnType::Timestamp: return "timestamp with time zone";
    case ColumnType::Uuid: return "uuid";
    }
    return "text";
}

// Checks the shape only, 8-4-4-4-12 hex digits without braces, not the version digits. The pattern
// is static so that it is compiled once.
bool isUuid(const std::string &text)
{
    static const std::regex pattern("^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$");
    return std::regex_match(text, pattern);
}

// Null is returned before any type, name or minimum check, so a column's being required is not
// enforced here.
Json toStorage(const Column &column, const Json &value)
{
    if (value.is_null())
        return nullptr;
    switch (column.type) {
    case ColumnType::Text: {
        Json text = toText(value);
        return column.nameKind ? Json(keptName(*column.nameKind, column.name, text.get_ref<const std::string &>())) : text;
    }
    case ColumnType::Integer: return toInteger(value);
    case ColumnType::Numeric: {
        Json number = toNumeric(value);
        // The minimum itself is allowed: with a minimum of 0, 0 passes and -0.5 is refused.
        if (column.minimum && number.get<double>() < *column.minimum)
            throw ApiError(400, "23514", "new row violates check constraint \"" + column.name + "_check\": \""
                                             + column.name + "\" must not be below " + shown(Json(*column.minimum)));
        return number;
    }
    case ColumnType::Boolean: return toBoolean(value);
    case ColumnType::Json: return jsonText(value);
    case ColumnType::Timestamp: return toTimestamp(value);
    case ColumnType::Uuid: {
        if (!value.is_string() || !isUuid(value.get<std::string>()))
            throw errors::invalidInput("uuid", shown(value));
        // Uuids are compared as text, so one letter case is kept; otherwise the same id in
        // capitals would not match its row.
        return QString::fromStdString(value.get<std::string>()).toLower().toStdString();
    }
    }
    return value;
}

// Types other than JSON and text go through toStorage, so a malformed number, date or uuid in a
// filter is refused just as in a write.
Json filterOperand(const Column &column, const std::string &text)
{
    if (column.type == ColumnType::Json) {
        // Compared as the JSON text the column stores.
        const Json parsed = json_limits::parse(text);
        // Text that is not JSON is taken as a JSON string: active becomes "active" with its
        // quotes, as jsonText would have stored it. Valid JSON is written out again without
        // spaces, so {"a": 1} matches a stored {"a":1}; the order of keys still counts.
        return parsed.is_discarded() ? jsonText(Json(text)) : parsed.dump();
    }
    // A filter on a longer text than the column takes finds nothing; it is no write to refuse.
    if (column.type == ColumnType::Text)
        return toText(Json(text));
    return toStorage(column, Json(text));
}

// SQLite may hold a value of another kind than the column declares, so a non-number in a numeric,
// integer or boolean column is passed on unchanged instead of throwing. In text, timestamp and
// uuid columns a non-string becomes its JSON text.
Json fromStorage(const Column &column, const Json &raw)
{
    if (raw.is_null())
        return nullptr;
    switch (column.type) {
    case ColumnType::Integer:
        return raw.is_number() ? Json(raw.get<std::int64_t>()) : raw;
    case ColumnType::Numeric:
        return raw.is_number() ? Json(raw.get<double>()) : raw;
    case ColumnType::Boolean:
        return raw.is_number() ? Json(raw.get<std::int64_t>() != 0) : raw;
    case ColumnType::Json:
        return storedJson(raw);
    default:
        return raw.is_string() ? raw : Json(raw.dump());
    }
}

std::string jsonText(const Json &value)
{
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json storedJson(const Json &raw)
{
    if (!raw.is_string())
        return raw;
    Json parsed = json_limits::parse(raw.get_ref<const std::string &>());
    return parsed.is_discarded() ? raw : parsed;
}

Json defaultValue(const Column &column)
{
    switch (column.defaultKind) {
    case DefaultKind::None: return nullptr;
    case DefaultKind::GeneratedUuid: return newUuid();
    case DefaultKind::Now: return nowTimestamp();
    // Declared defaults take the same path as client values, so a default of true is stored as 1
    // and a default name must pass the name rule.
    case DefaultKind::Value: return toStorage(column, column.defaultValue);
    }
    return nullptr;
}

std::string newUuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(); }

std::string nowTimestamp() { return timestampOf(QDateTime::currentDateTimeUtc()); }

std::string timestampOf(const QDateTime &time) { return formatUtc(time).toStdString(); }

std::string timestampSecondsAgo(int seconds)
{
    return formatUtc(QDateTime::currentDateTimeUtc().addSecs(-seconds)).toStdString();
}

} // namespace orvek::backend::schema
