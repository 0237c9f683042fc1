#pragma once

#include "backend/db/statement.h"

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace orvek::backend::db {

// One SQLite connection: WAL journal, foreign keys on, a busy timeout so a
// second connection (the standalone tools, the tests) waits instead of failing.
class Database
{
public:
    explicit Database(const std::string &path);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    Statement prepare(std::string_view sql);
    // Runs SQL without parameters (DDL, pragmas); several statements allowed.
    void exec(std::string_view sql);
    // Runs one statement with positional parameters, returning every row as
    // an object of raw SQLite values keyed by column name.
    std::vector<nlohmann::ordered_json> query(std::string_view sql,
                                              const std::vector<nlohmann::ordered_json> &params = {});
    // Rows changed by the last INSERT, UPDATE or DELETE.
    int changes() const;
    bool inTransaction() const;
    // Takes the write lock for the transaction under way without waiting and
    // without changing anything (a delete of no rows of `table`): false while
    // another connection holds it, or when what this transaction reads is no
    // longer the latest data. Once it holds, no other connection can change
    // the data until the transaction ends.
    bool tryLockWrites(const std::string &table);

    // Read-only connections of their own to the same file, for reads shared
    // out across threads (each used by one thread at a time): opened on first
    // use and kept. Null for a database without a file of its own, or when
    // one cannot be opened.
    Database *readConnection(size_t index);

    sqlite3 *handle() const { return m_db; }

    // The write-ahead log is copied back into the file when it has grown past
    // SQLite's usual mark, but by checkpointIfDue(), which the owner calls once a
    // request has been answered, instead of inside the commit that crossed the
    // mark: a large write answers without waiting for the copy.
    void deferCheckpoints();
    // A passive checkpoint (readers and writers go on meanwhile) when the log
    // has grown past the mark since the last one.
    void checkpointIfDue();

    // Connections of one backend that answer requests on threads of their own
    // share one gate: a writing transaction passes it before it begins, so
    // writers take turns in the order they came instead of spinning on
    // SQLite's lock (whose wait has a limit that a long import outlasts).
    // Readers never pass it: they read the last committed data meanwhile.
    using WriteGate = std::shared_ptr<std::mutex>;
    // Holds the other connections' writing transactions off while the lock is
    // kept: it owns the gate only when no write is under way and this connection
    // writes none itself (and never without a gate, when nothing would be held).
    std::unique_lock<std::mutex> tryHoldWriters();
    void shareWriteGate(WriteGate gate) { m_gate = std::move(gate); }
    const WriteGate &writeGate() const { return m_gate; }

private:
    friend class Transaction;
    void passGate();
    bool tryPassGate();
    void leaveGate();

    sqlite3 *m_db = nullptr;
    int m_logPages = 0; // pages in the write-ahead log after the last commit, when checkpoints are deferred
    std::vector<std::unique_ptr<Database>> m_readConnections;
    WriteGate m_gate;
    std::unique_lock<std::mutex> m_gateHeld;
};

// BEGIN on construction (IMMEDIATE unless asked for a read-only DEFERRED
// one); rolls back unless commit() was called.
class Transaction
{
public:
    enum class Mode { Immediate, Deferred };
    explicit Transaction(Database &db, Mode mode = Mode::Immediate);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    Database &m_db;
    bool m_done = false;
};

} // namespace orvek::backend::db
