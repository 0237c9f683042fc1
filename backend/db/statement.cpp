/*
 * Wraps one SQLite statement from preparation to finalizing, with JSON values going in as
 * parameters and coming out as columns. Callers bind, call step() until it answers false, and read
 * columns only after it has answered true. A failed prepare, bind or step goes through fail(),
 * which throws SqlError. The bind overloads return the statement so that calls can be chained.
 */
#include "backend/db/statement.h"
#include "backend/db/sql_error.h"
#include "json/ordered_json.h"

#include <sqlite3.h>

namespace orvek::backend::db {

namespace {
// Reads the connection's most recent error, so it has to run before any other call on that
// connection.
[[noreturn]] void fail(sqlite3 *db)
{
    throw SqlError(sqlite3_extended_errcode(db), sqlite3_errmsg(db));
}
} // namespace

Statement::Statement(sqlite3 *db, std::string_view sql) : m_db(db)
{
    // The length is passed, so the view needs no terminating zero.
    if (sqlite3_prepare_v2(db, sql.data(), int(sql.size()), &m_stmt, nullptr) != SQLITE_OK)
        fail(db);
}

Statement::~Statement()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

Statement::Statement(Statement &&other) noexcept : m_db(other.m_db), m_stmt(other.m_stmt)
{
    // Leaves the moved-from object nothing to finalize, so the statement is finalized once.
    other.m_stmt = nullptr;
}

Statement &Statement::bind(int index, const nlohmann::ordered_json &value)
{
    switch (value.type()) {
    case nlohmann::ordered_json::value_t::null:
    case nlohmann::ordered_json::value_t::discarded:
        return bindNull(index);
    case nlohmann::ordered_json::value_t::boolean:
        // SQLite has no boolean storage type, so true is bound as 1 and false as 0.
        return bind(index, std::int64_t(value.get<bool>() ? 1 : 0));
    case nlohmann::ordered_json::value_t::number_integer:
        return bind(index, value.get<std::int64_t>());
    case nlohmann::ordered_json::value_t::number_unsigned:
        return bind(index, std::int64_t(value.get<std::uint64_t>()));
    case nlohmann::ordered_json::value_t::number_float:
        return bind(index, value.get<double>());
    case nlohmann::ordered_json::value_t::string:
        return bind(index, std::string_view(value.get_ref<const std::string &>()));
    default:
        // Arrays and objects land here. The dumped string is a temporary, which is enough because
        // the text overload has SQLite copy the bytes before it returns.
        return bind(index, std::string_view(value.dump()));
    }
}

Statement &Statement::bindNull(int index)
{
    if (sqlite3_bind_null(m_stmt, index) != SQLITE_OK)
        fail(m_db);
    return *this;
}

Statement &Statement::bind(int index, std::int64_t value)
{
    if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK)
        fail(m_db);
    return *this;
}

Statement &Statement::bind(int index, double value)
{
    if (sqlite3_bind_double(m_stmt, index, value) != SQLITE_OK)
        fail(m_db);
    return *this;
}

Statement &Statement::bind(int index, std::string_view text)
{
    if (sqlite3_bind_text64(m_stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8)
        != SQLITE_OK)
        fail(m_db);
    return *this;
}

Statement &Statement::bindBlob(int index, const void *data, int size)
{
    if (sqlite3_bind_blob(m_stmt, index, data, size, SQLITE_TRANSIENT) != SQLITE_OK)
        fail(m_db);
    return *this;
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    fail(m_db);
}

void Statement::reset()
{
    // Resetting alone keeps the bound values; clearing them makes a parameter not bound again NULL
    // instead of last run's value.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

int Statement::columnCount() const { return sqlite3_column_count(m_stmt); }

std::string Statement::columnName(int column) const
{
    const char *name = sqlite3_column_name(m_stmt, column);
    return name ? name : "";
}

bool Statement::isNull(int column) const { return columnType(column) == SQLITE_NULL; }
int Statement::columnType(int column) const { return sqlite3_column_type(m_stmt, column); }
std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(m_stmt, column); }
double Statement::real(int column) const { return sqlite3_column_double(m_stmt, column); }

std::string_view Statement::textView(int column) const
{
    // The text is asked for before its length: the first call may convert the value, for example
    // the integer 42 to "42", and the byte count then refers to that converted text.
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return data ? std::string_view(data, size_t(sqlite3_column_bytes(m_stmt, column))) : std::string_view();
}

std::string Statement::text(int column) const
{
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return data ? std::string(data, size_t(sqlite3_column_bytes(m_stmt, column))) : std::string();
}

nlohmann::ordered_json Statement::raw(int column) const
{
    // The type is read before any getter, since a converting getter would leave it undefined.
    switch (columnType(column)) {
    case SQLITE_INTEGER: return integer(column);
    case SQLITE_FLOAT: return real(column);
    case SQLITE_NULL: return nullptr;
    default: return text(column);
    }
}

} // namespace orvek::backend::db
