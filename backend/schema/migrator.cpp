/*
 * Compares a hash of the declared schema, the triggers and the seed version with the number stored
 * in the database, and when they differ brings the database up to date in one transaction. Each
 * table is created or extended, then indexed; the tallies, the closure trigger and the seeds
 * follow once all tables exist. The new number is written last, within the same transaction, so it
 * is committed together with the work it stands for.
 */
#include "backend/schema/migrator.h"
#include "backend/db/database.h"
#include "backend/schema/cash_tallies.h"
#include "backend/schema/held_bill_closures.h"
#include "backend/schema/report_tallies.h"
#include "backend/schema/schema.h"
#include "backend/seed/seeds.h"
#include "names/name_rule.h"

#include <set>
#include <sstream>

namespace orvek::backend::schema {

namespace {

std::string sqlIdent(const std::string &identifier) { return "\"" + identifier + "\""; }

// Booleans are stored as 0 or 1; whatever is not a number or boolean is kept as text.
const char *affinity(ColumnType type)
{
    switch (type) {
    case ColumnType::Integer:
    case ColumnType::Boolean: return "INTEGER";
    case ColumnType::Numeric: return "REAL";
    default: return "TEXT";
    }
}

// Writes a JSON default as an SQL literal: true gives 1, O'Neil gives 'O''Neil', and an empty
// array gives '[]', the text of its JSON.
std::string literal(const Column &column)
{
    const auto &v = column.defaultValue;
    if (v.is_boolean())
        return v.get<bool>() ? "1" : "0";
    if (v.is_number())
        return v.dump();
    const std::string text = v.is_string() ? v.get<std::string>() : v.dump();
    std::string out = "'";
    for (char c : text)
        out += (c == '\'') ? std::string("''") : std::string(1, c);
    return out + "'";
}

// Expression defaults only serve rows written by raw SQL; the REST layer and
// the row writer fill defaults themselves.
std::string defaultClause(const Column &column, bool forAlter)
{
    // SQLite refuses to add a column with an expression as its default to a table that has rows,
    // so for ALTER those defaults are left off and the existing rows hold null.
    switch (column.defaultKind) {
    case DefaultKind::Value: return " DEFAULT " + literal(column);
    case DefaultKind::GeneratedUuid:
        return forAlter ? "" : " DEFAULT (lower(hex(randomblob(4))||'-'||hex(randomblob(2))||'-4'||substr(hex(randomblob(2)),2)||'-'||substr('89ab',1+(abs(random())%4),1)||substr(hex(randomblob(2)),2)||'-'||hex(randomblob(6))))";
    case DefaultKind::Now:
        return forAlter ? "" : " DEFAULT (strftime('%Y-%m-%dT%H:%M:%f+00:00','now'))";
    case DefaultKind::None: return "";
    }
    return "";
}

std::string columnDefinition(const Column &column, bool forAlter)
{
    std::string sql = sqlIdent(column.name) + " " + affinity(column.type);
    // SQLite adds a NOT NULL column only with a default that is not null. Without a plain value
    // the added column therefore accepts null, although a newly created table would declare it NOT
    // NULL.
    if (column.notNull && (!forAlter || column.defaultKind == DefaultKind::Value))
        sql += " NOT NULL";
    sql += defaultClause(column, forAlter);
    if (column.references) {
        sql += " REFERENCES " + sqlIdent(column.references->table) + "(" + sqlIdent(column.references->column) + ")";
        if (!column.references->onDelete.empty())
            sql += " ON DELETE " + column.references->onDelete;
    }
    return sql;
}

std::string joined(const std::vector<std::string> &names)
{
    std::string out;
    for (const auto &n : names)
        out += (out.empty() ? "" : ", ") + sqlIdent(n);
    return out;
}

void createTable(db::Database &db, const Table &table)
{
    std::string sql = "CREATE TABLE " + sqlIdent(table.name) + " (";
    for (const auto &c : table.columns)
        sql += columnDefinition(c, false) + ", ";
    sql += "PRIMARY KEY (" + joined(table.primaryKey) + "))";
    db.exec(sql);
}

// Only adds: a column that is no longer declared stays, and one already present keeps its
// definition.
void addMissingColumns(db::Database &db, const Table &table)
{
    std::set<std::string> present;
    for (const auto &row : db.query("SELECT name FROM pragma_table_info(?)", {table.name}))
        present.insert(row["name"].get<std::string>());
    for (const auto &c : table.columns)
        if (!present.count(c.name))
            db.exec("ALTER TABLE " + sqlIdent(table.name) + " ADD COLUMN " + columnDefinition(c, true));
}

// Gives stores and names one text form, so that a number and a string can be compared in the same
// set.
std::string keptText(const nlohmann::ordered_json &value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

// Rows named before names had a comparison key get theirs. Of names that were
// twins by that key the oldest row keeps it and the others go without until they
// are renamed, so that a data directory holding such twins still opens.
void fillNameKeys(db::Database &db, const Table &table)
{
    for (const auto &key : table.columns) {
        if (key.keyOf.empty())
            continue;
        const std::string store = sqlIdent(table.storeColumn);
        const auto unkeyed = db.query("SELECT rowid AS row_number, " + store + " AS store, " + sqlIdent(key.keyOf)
                                      + " AS name FROM " + sqlIdent(table.name) + " WHERE " + sqlIdent(key.name)
                                      + " IS NULL AND " + sqlIdent(key.keyOf) + " IS NOT NULL ORDER BY rowid");
        if (unkeyed.empty())
            continue;
        // Starts with the keys already in use, so an existing key is never given to a second row
        // of its store. With rows 3 and 7 unkeyed and alike in one store, row 3 comes first by
        // rowid and takes the key; for row 7 `emplace` reports a duplicate and its key stays null.
        std::set<std::pair<std::string, std::string>> taken;
        for (const auto &row : db.query("SELECT " + store + " AS store, " + sqlIdent(key.name) + " AS name_key FROM "
                                        + sqlIdent(table.name) + " WHERE " + sqlIdent(key.name) + " IS NOT NULL"))
            taken.emplace(keptText(row["store"]), keptText(row["name_key"]));
        for (const auto &row : unkeyed) {
            std::string nameKey = names::comparisonKey(keptText(row["name"]));
            if (taken.emplace(keptText(row["store"]), nameKey).second)
                db.query("UPDATE " + sqlIdent(table.name) + " SET " + sqlIdent(key.name) + " = ? WHERE rowid = ?",
                         {nameKey, row["row_number"]});
        }
    }
}

void createIndexes(db::Database &db, const Table &table)
{
    for (const auto &u : table.uniques) {
        // Compared with the stored text character by character, so the statement's wording is part
        // of the check: rewording it rebuilds the index once.
        const std::string create = "CREATE UNIQUE INDEX " + sqlIdent(u.name) + " ON " + sqlIdent(table.name) + " ("
                                   + joined(u.columns) + ")" + (u.exceptWhere.empty() ? "" : " WHERE " + u.exceptWhere);
        // A key whose rule changed (now leaving some rows out) is made again; its
        // rows are the same, so nothing is lost.
        const auto present = db.query("SELECT sql FROM sqlite_master WHERE type='index' AND name=?", {u.name});
        if (!present.empty() && present.front()["sql"].is_string() && present.front()["sql"].get<std::string>() == create)
            continue;
        if (!present.empty())
            db.exec("DROP INDEX " + sqlIdent(u.name));
        db.exec(create);
    }
    for (const auto &columns : table.indexes) {
        // The name spells out the columns, so columns a and b of table t give "idx_t_a_b". A
        // changed list gets a new name, and so a new index, despite IF NOT EXISTS.
        std::string name = "idx_" + table.name;
        for (const auto &c : columns)
            name += "_" + c;
        db.exec("CREATE INDEX IF NOT EXISTS " + sqlIdent(name) + " ON " + sqlIdent(table.name) + " ("
                + joined(columns) + ")");
    }
}

// Whatever should make an existing database migrate has to enter this text. Plain indexes enter
// only by their number, while triggers enter in full, so that editing their SQL is enough.
std::int32_t fingerprint()
{
    std::ostringstream text;
    for (const auto &t : tables()) {
        text << t.name << '(';
        for (const auto &c : t.columns)
            text << c.name << ':' << int(c.type) << ',';
        for (const auto &u : t.uniques) {
            text << u.name << u.exceptWhere;
            for (const auto &c : u.columns)
                text << ',' << c;
            text << ';';
        }
        text << t.indexes.size() << ')';
    }
    for (const auto &trigger : cashTallyTriggers())
        text << trigger << ';';
    for (const auto &trigger : reportTallyTriggers())
        text << trigger << ';';
    text << heldBillClosureTrigger() << ';';
    text << seed::version();
    std::uint32_t hash = 2166136261u; // FNV-1a
    for (unsigned char ch : text.str())
        hash = (hash ^ ch) * 16777619u;
    // `user_version` is a signed 32-bit number; clearing the top bit keeps the hash within 0 to
    // 2147483647.
    return std::int32_t(hash & 0x7fffffff);
}

} // namespace

void migrate(db::Database &db)
{
    const std::int32_t wanted = fingerprint();
    const auto current = db.query("PRAGMA user_version").front().begin().value().get<std::int64_t>();
    // Only equality counts: the number is a hash without order, so any other value, also that of a
    // newer schema, leads to a migration.
    if (current == wanted)
        return;
    db::Transaction tx(db);
    for (const auto &table : tables()) {
        const bool exists = !db.query("SELECT 1 FROM sqlite_master WHERE type='table' AND name=?", {table.name}).empty();
        // The order matters: a key column must exist before it is filled, and the keys are filled
        // before `createIndexes` adds a unique index over them. A new table has no rows to fill.
        if (exists) {
            addMissingColumns(db, table);
            fillNameKeys(db, table);
        } else {
            createTable(db, table);
        }
        createIndexes(db, table);
    }
    // The triggers and the recounts use several tables at once, so they wait until the loop has
    // dealt with every table. The seeds come after them, so whatever they write meets the triggers
    // in place.
    installCashTallies(db);
    installReportTallies(db);
    installHeldBillClosures(db);
    seed::apply(db);
    db.exec("PRAGMA user_version = " + std::to_string(wanted));
    tx.commit();
}

} // namespace orvek::backend::schema
