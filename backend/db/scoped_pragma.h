#pragma once

#include <string>

namespace orvek::backend::db {

class Database;

// A connection setting changed for one piece of work and set back after it,
// whether the work ends or throws.
class ScopedPragma
{
public:
    ScopedPragma(Database &db, std::string name, const std::string &value);
    ~ScopedPragma();
    ScopedPragma(const ScopedPragma &) = delete;
    ScopedPragma &operator=(const ScopedPragma &) = delete;

    // The setting's value as the connection reports it.
    static std::string valueOf(Database &db, const std::string &name);

private:
    Database &m_db;
    std::string m_name;
    std::string m_before;
};

} // namespace orvek::backend::db
