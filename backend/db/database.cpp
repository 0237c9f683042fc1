#include "backend/db/database.h"
#include "backend/db/money_cents.h"
#include "backend/db/sql_error.h"
#include "json/ordered_json.h"

#include <QString>

#include <sqlite3.h>

namespace orvek::backend::db {

namespace {
// How long a statement waits for another connection's write lock.
constexpr int kBusyTimeoutMs = 5000;

// lower() that knows more than ASCII, for case-insensitive matching of names
// in any script.
void unicodeLower(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const QByteArray lowered = QString::fromUtf8(text, sqlite3_value_bytes(argv[0])).toLower().toUtf8();
    sqlite3_result_text(context, lowered.constData(), int(lowered.size()), SQLITE_TRANSIENT);
}
} // namespace

Database::Database(const std::string &path)
{
    // SQLite counts the memory it holds under one lock for the whole process,
    // taken on every allocation: connections reading side by side queue on it.
    // Nothing reads the count. It can only be turned off before the first
    // connection opens (later it stays as it is).
    static const bool uncounted = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    Q_UNUSED(uncounted);
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
        const std::string message = m_db ? sqlite3_errmsg(m_db) : "cannot open database";
        sqlite3_close(m_db);
        m_db = nullptr;
        throw SqlError(SQLITE_CANTOPEN, message);
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    // Temporary tables and sorts stay in memory: on a file of their own, with its
    // small page cache, a purge's list of bills went back and forth to disk.
    exec("PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON; PRAGMA synchronous=NORMAL;"
         "PRAGMA case_sensitive_like=ON; PRAGMA temp_store=MEMORY;");
    sqlite3_create_function_v2(m_db, "orvek_lower", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               unicodeLower, nullptr, nullptr, nullptr);
    registerMoneyCents(m_db);
}

Database::~Database()
{
    if (m_db)
        sqlite3_close_v2(m_db);
}

Statement Database::prepare(std::string_view sql) { return Statement(m_db, sql); }

namespace {
// SQLite's own mark for an automatic checkpoint.
constexpr int kCheckpointPages = 1000;
} // namespace

void Database::deferCheckpoints()
{
    // Replaces the automatic checkpoint, which is itself a hook of this kind.
    sqlite3_wal_hook(
        m_db,
        [](void *self, sqlite3 *, const char *, int pages) {
            static_cast<Database *>(self)->m_logPages = pages;
            return SQLITE_OK;
        },
        this);
}

void Database::checkpointIfDue()
{
    if (m_logPages < kCheckpointPages || inTransaction())
        return;
    m_logPages = 0;
    sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

void Database::exec(std::string_view sql)
{
    char *error = nullptr;
    const std::string text(sql);
    if (sqlite3_exec(m_db, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "SQL error";
        sqlite3_free(error);
        throw SqlError(sqlite3_extended_errcode(m_db), message);
    }
}

std::vector<nlohmann::ordered_json> Database::query(std::string_view sql,
                                                    const std::vector<nlohmann::ordered_json> &params)
{
    Statement statement = prepare(sql);
    for (size_t i = 0; i < params.size(); ++i)
        statement.bind(int(i + 1), params[i]);
    std::vector<nlohmann::ordered_json> rows;
    while (statement.step()) {
        nlohmann::ordered_json row = nlohmann::ordered_json::object();
        for (int c = 0; c < statement.columnCount(); ++c)
            row[statement.columnName(c)] = statement.raw(c);
        rows.push_back(std::move(row));
    }
    return rows;
}

int Database::changes() const { return sqlite3_changes(m_db); }
bool Database::inTransaction() const { return !sqlite3_get_autocommit(m_db); }

void Database::passGate()
{
    if (m_gate && !m_gateHeld.owns_lock())
        m_gateHeld = std::unique_lock(*m_gate);
}

bool Database::tryPassGate()
{
    if (!m_gate || m_gateHeld.owns_lock())
        return true;
    std::unique_lock held(*m_gate, std::try_to_lock);
    if (!held.owns_lock())
        return false;
    m_gateHeld = std::move(held);
    return true;
}

std::unique_lock<std::mutex> Database::tryHoldWriters()
{
    if (!m_gate || m_gateHeld.owns_lock())
        return {};
    return std::unique_lock(*m_gate, std::try_to_lock);
}

void Database::leaveGate()
{
    if (m_gateHeld.owns_lock())
        m_gateHeld.unlock();
}

bool Database::tryLockWrites(const std::string &table)
{
    if (!inTransaction() || !tryPassGate())
        return false;
    sqlite3_busy_timeout(m_db, 0);
    bool locked = false;
    try {
        std::string name;
        for (const char c : table) {
            if (c == '"')
                name += '"';
            name += c;
        }
        Statement none(m_db, "DELETE FROM \"" + name + "\" WHERE 0");
        none.step();
        locked = true;
    } catch (const SqlError &) {
        // Busy, or behind the latest data: the transaction reads on as it was.
        leaveGate();
    }
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    return locked;
}

Database *Database::readConnection(size_t index)
{
    while (m_readConnections.size() <= index) {
        const char *file = sqlite3_db_filename(m_db, "main");
        if (!file || !*file)
            return nullptr;
        try {
            auto connection = std::make_unique<Database>(std::string(file));
            connection->exec("PRAGMA query_only=ON");
            m_readConnections.push_back(std::move(connection));
        } catch (const SqlError &) {
            return nullptr;
        }
    }
    return m_readConnections[index].get();
}

Transaction::Transaction(Database &db, Mode mode) : m_db(db)
{
    if (mode == Mode::Immediate)
        m_db.passGate();
    try {
        m_db.exec(mode == Mode::Immediate ? "BEGIN IMMEDIATE" : "BEGIN DEFERRED");
    } catch (...) {
        m_db.leaveGate();
        throw;
    }
}

Transaction::~Transaction()
{
    if (!m_done) {
        try {
            m_db.exec("ROLLBACK");
        } catch (...) {
            // The connection already rolled back (for example after SQLITE_FULL).
        }
        m_db.leaveGate();
    }
}

void Transaction::commit()
{
    m_db.exec("COMMIT");
    m_done = true;
    m_db.leaveGate();
}

} // namespace orvek::backend::db
