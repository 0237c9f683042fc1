/*
 * Maps a failed SQLite statement to the API error a client sees. The extended result code decides
 * first; failures that share SQLite's general error code are told apart by their message text, and
 * busy or locked databases by the primary code. Constraint messages are taken apart for table and
 * column names, which are then looked up in the schema to name the constraint. What is left is
 * logged in full and answered with a generic 500.
 */
#include "backend/rest/sql_errors.h"
#include "backend/schema/schema.h"

#include <sqlite3.h>

#include <QDebug>
#include <QString>

#include <algorithm>

namespace orvek::backend::rest {

namespace {

// "UNIQUE constraint failed: t.a, t.b" → table t, columns {a, b}.
std::pair<std::string, std::vector<std::string>> failedColumns(const std::string &message)
{
    const auto colon = message.find(": ");
    std::pair<std::string, std::vector<std::string>> out;
    // A message without ": " gives an empty table name and no columns, so callers must cope with
    // both being empty.
    if (colon == std::string::npos)
        return out;
    const QStringList parts = QString::fromStdString(message.substr(colon + 2)).split(", ");
    for (const QString &part : parts) {
        // Without a dot the position is -1, and both left(-1) and mid(0) give the whole part.
        const auto dot = part.indexOf('.');
        out.first = part.left(dot).toStdString();
        out.second.push_back(part.mid(dot + 1).toStdString());
    }
    return out;
}

std::string joined(const std::vector<std::string> &names)
{
    std::string out;
    for (const auto &n : names)
        out += (out.empty() ? "" : ", ") + n;
    return out;
}

// Finds the schema's name for the constraint over exactly these columns, in whatever order they
// come: both sides are sorted copies, so {b, a} matches a key declared as (a, b). The primary key
// is tried before the unique constraints. If nothing matches, a name is built: table t and column
// code give "t_code_key".
std::string uniqueName(const std::string &tableName, std::vector<std::string> columns)
{
    const schema::Table *table = schema::findTable(tableName);
    std::sort(columns.begin(), columns.end());
    if (table) {
        auto key = table->primaryKey;
        std::sort(key.begin(), key.end());
        if (key == columns)
            return table->primaryKeyName();
        for (const auto &u : table->uniques) {
            auto cols = u.columns;
            std::sort(cols.begin(), cols.end());
            if (cols == columns)
                return u.name;
        }
    }
    return tableName + "_" + joined(columns) + "_key";
}

} // namespace

ApiError translateSqlError(const db::SqlError &error)
{
    const std::string message = error.what();
    switch (error.code()) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY: {
        const auto [table, columns] = failedColumns(message);
        return ApiError(409, "23505", "duplicate key value violates unique constraint \"" + uniqueName(table, columns) + "\"",
                        "Key (" + joined(columns) + ") already exists.");
    }
    case SQLITE_CONSTRAINT_NOTNULL: {
        const auto [table, columns] = failedColumns(message);
        const std::string column = columns.empty() ? "" : columns.front();
        return ApiError(400, "23502", "null value in column \"" + column + "\" of relation \"" + table
                                          + "\" violates not-null constraint");
    }
    case SQLITE_CONSTRAINT_FOREIGNKEY:
        return ApiError(409, "23503", "insert, update or delete violates foreign key constraint",
                        "The row is referenced by, or refers to, a row that does not exist.");
    case SQLITE_CONSTRAINT_CHECK:
        return ApiError(400, "23514", "new row violates check constraint");
    default:
        break;
    }
    // These failures have no constraint code of their own, so the wording of SQLite's message is
    // all there is to go by.
    if (message.find("ON CONFLICT clause does not match") != std::string::npos)
        return ApiError(400, "42P10", "there is no unique or exclusion constraint matching the ON CONFLICT columns");
    if (message.find("too many SQL variables") != std::string::npos || message.find("too many terms") != std::string::npos
        || message.find("Expression tree is too large") != std::string::npos)
        return ApiError(400, "PGRST100", "Too many filter values in one request");
    // The primary code is compared because busy and locked have extended variants, which would not
    // equal these constants.
    if (error.primaryCode() == SQLITE_BUSY || error.primaryCode() == SQLITE_LOCKED)
        return ApiError(503, "PGRST003", "The database is busy, try again");
    qWarning("backend: SQL error %d: %s", error.code(), message.c_str());
    return ApiError(500, "XX000", "Internal database error");
}

} // namespace orvek::backend::rest
