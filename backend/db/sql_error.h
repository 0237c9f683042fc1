#pragma once

#include <stdexcept>
#include <string>

namespace orvek::backend::db {

// A failed SQLite call, with the extended result code so callers can tell a
// constraint violation from a broken database.
class SqlError : public std::runtime_error
{
public:
    SqlError(int code, std::string message)
        : std::runtime_error(std::move(message)), m_code(code) {}
    int code() const { return m_code; }
    int primaryCode() const { return m_code & 0xff; }

private:
    int m_code;
};

} // namespace orvek::backend::db
