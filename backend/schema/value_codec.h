#pragma once

#include "backend/schema/schema.h"

#include <string>

class QDateTime;

namespace orvek::backend::schema {

// JSON from a client → the value SQLite stores for that column. Refuses
// values of the wrong kind with Postgres' "invalid input syntax" errors.
nlohmann::ordered_json toStorage(const Column &column, const nlohmann::ordered_json &value);

// A name as it is kept (trimmed); a blank one or one longer than its kind takes is
// refused with 400, the message naming the field and what is wrong.
std::string keptName(names::NameKind kind, const std::string &field, const std::string &name);

// A filter operand from the URL (always text) → the stored form.
nlohmann::ordered_json filterOperand(const Column &column, const std::string &text);

// A stored value → JSON as the hosted backend sends it: numeric columns as
// reals, integers as integers, booleans as booleans, json columns as JSON.
nlohmann::ordered_json fromStorage(const Column &column, const nlohmann::ordered_json &raw);

// JSON as text; bytes that are not UTF-8 (a query string may carry any) become
// U+FFFD instead of failing the request.
std::string jsonText(const nlohmann::ordered_json &value);

// A json column's stored text as JSON; a value that is not JSON text comes back
// as it is. Nesting deeper than json_limits::kMaxDepth throws json_limits::TooDeep
// (stored before that limit existed, it must not be walked).
nlohmann::ordered_json storedJson(const nlohmann::ordered_json &raw);

// The default a column takes when an insert leaves it out (null when none).
nlohmann::ordered_json defaultValue(const Column &column);

std::string newUuid();
// Current UTC time as stored: "2024-05-01T10:00:00.123+00:00".
std::string nowTimestamp();
// That time as stored.
std::string timestampOf(const QDateTime &time);
// The UTC time that many seconds ago, as stored (compares with stored timestamps as text).
std::string timestampSecondsAgo(int seconds);
bool isUuid(const std::string &text);
const char *typeName(ColumnType type);

} // namespace orvek::backend::schema
