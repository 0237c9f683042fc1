#pragma once

#include "json/ordered_json_fwd.h"

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace orvek::backend::db {

// One prepared statement. Values only ever enter SQL through bind(); a JSON
// value binds by its own kind (objects and arrays as their JSON text).
class Statement
{
public:
    Statement(sqlite3 *db, std::string_view sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    Statement(Statement &&other) noexcept;

    Statement &bind(int index, const nlohmann::ordered_json &value);
    Statement &bindNull(int index);
    Statement &bind(int index, std::int64_t value);
    Statement &bind(int index, double value);
    Statement &bind(int index, std::string_view text);
    Statement &bindBlob(int index, const void *data, int size);

    // Advances to the next row; false when done.
    bool step();
    void reset();

    int columnCount() const;
    std::string columnName(int column) const;
    bool isNull(int column) const;
    // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL.
    int columnType(int column) const;
    std::int64_t integer(int column) const;
    double real(int column) const;
    std::string text(int column) const;
    // The same bytes without a copy; valid until the next step() or column call.
    std::string_view textView(int column) const;
    // The column as SQLite stored it: integer, real, text or null.
    nlohmann::ordered_json raw(int column) const;

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

} // namespace orvek::backend::db
