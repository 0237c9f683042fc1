#include "backend/db/scoped_pragma.h"

#include "backend/db/database.h"
#include "json/ordered_json.h"

#include <QtGlobal>

namespace orvek::backend::db {

std::string ScopedPragma::valueOf(Database &db, const std::string &name)
{
    const auto rows = db.query("PRAGMA " + name);
    if (rows.empty() || rows.front().empty())
        return {};
    const auto &value = rows.front().begin().value();
    return value.is_string() ? value.get<std::string>() : value.dump();
}

ScopedPragma::ScopedPragma(Database &db, std::string name, const std::string &value)
    : m_db(db)
    , m_name(std::move(name))
    , m_before(valueOf(db, m_name))
{
    m_db.exec("PRAGMA " + m_name + " = " + value);
}

ScopedPragma::~ScopedPragma()
{
    // An exception leaving a destructor would end the program.
    try {
        m_db.exec("PRAGMA " + m_name + " = " + m_before);
    } catch (const std::exception &error) {
        // Only how this connection works is at stake, not what the work did.
        qWarning("backend: a connection keeps its %s: %s", m_name.c_str(), error.what());
    }
}

} // namespace orvek::backend::db
