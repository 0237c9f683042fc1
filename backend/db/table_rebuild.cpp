#include "backend/db/table_rebuild.h"

#include "backend/db/database.h"
#include "backend/db/scoped_pragma.h"

#include <QRegularExpression>
#include <QString>

#include <optional>
#include <stdexcept>
#include <utility>

namespace orvek::backend::db {

namespace {

using Json = nlohmann::ordered_json;

std::string quoted(const std::string &name)
{
    std::string out = "\"";
    for (const char c : name)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

std::string asideName(const std::string &table) { return table + "__rebuilt_aside"; }

struct SavedTable
{
    std::string create;                  // the table's own statement
    std::vector<std::string> indexes;    // those written out (not a key's or a unique's own)
    std::vector<std::pair<std::string, std::string>> triggers; // name, statement
    std::string columns;                 // quoted, comma-separated
};

SavedTable saved(Database &db, const std::string &table)
{
    SavedTable out;
    for (const Json &row : db.query("SELECT type, name, sql FROM sqlite_master WHERE tbl_name = ? AND sql IS NOT NULL",
                                    {table})) {
        const std::string type = row["type"].get<std::string>();
        const std::string sql = row["sql"].get<std::string>();
        if (type == "table")
            out.create = sql;
        else if (type == "index")
            out.indexes.push_back(sql);
        else if (type == "trigger")
            out.triggers.emplace_back(row["name"].get<std::string>(), sql);
    }
    if (out.create.empty())
        throw std::logic_error("cannot rebuild " + table + ": no such table");
    for (const Json &row : db.query("SELECT name FROM pragma_table_info(?)", {table}))
        out.columns += (out.columns.empty() ? "" : ", ") + quoted(row["name"].get<std::string>());
    return out;
}

// Renaming a table points every foreign key, trigger and view that names it at
// the new name: one outside the rebuilt tables would be left naming the table
// set aside, and dropped with it or broken.
void requireNamedOnlyAmongThem(Database &db, const std::vector<KeptRows> &tables)
{
    Json names = Json::array();
    for (const KeptRows &kept : tables)
        names.push_back(kept.table);
    const auto references = db.query(
        "SELECT m.name AS name FROM sqlite_master m, pragma_foreign_key_list(m.name) f WHERE m.type = 'table' "
        "AND m.name NOT IN (SELECT value FROM json_each(?1)) "
        "AND f.\"table\" COLLATE NOCASE IN (SELECT value FROM json_each(?1))",
        {names.dump()});
    if (!references.empty())
        throw std::logic_error("cannot rebuild: the foreign keys of " + references.front()["name"].get<std::string>()
                               + " name one of the tables");
    const auto others = db.query("SELECT name, sql FROM sqlite_master WHERE type IN ('trigger', 'view') "
                                 "AND tbl_name NOT IN (SELECT value FROM json_each(?)) AND sql IS NOT NULL",
                                 {names.dump()});
    for (const KeptRows &kept : tables) {
        const QRegularExpression named(
            QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(QString::fromStdString(kept.table))),
            QRegularExpression::CaseInsensitiveOption);
        for (const Json &other : others)
            if (named.match(QString::fromStdString(other["sql"].get<std::string>())).hasMatch())
                throw std::logic_error("cannot rebuild " + kept.table + ": " + other["name"].get<std::string>()
                                       + " names it");
    }
}

} // namespace

std::vector<std::int64_t> rebuildKeeping(Database &db, const std::vector<KeptRows> &tables)
{
    requireNamedOnlyAmongThem(db, tables);
    std::vector<SavedTable> definitions;
    for (const KeptRows &kept : tables)
        definitions.push_back(saved(db, kept.table));
    // The triggers go first, so that renaming rewrites none of them.
    for (const SavedTable &definition : definitions)
        for (const auto &trigger : definition.triggers)
            db.exec("DROP TRIGGER main." + quoted(trigger.first));
    for (const KeptRows &kept : tables)
        db.exec("ALTER TABLE main." + quoted(kept.table) + " RENAME TO " + quoted(asideName(kept.table)));
    std::vector<std::int64_t> keptRows;
    for (size_t i = 0; i < tables.size(); ++i) {
        db.exec(definitions[i].create);
        if (tables[i].where.empty()) {
            keptRows.push_back(0);
            continue;
        }
        db.query("INSERT INTO main." + quoted(tables[i].table) + " (rowid, " + definitions[i].columns + ") SELECT rowid, "
                     + definitions[i].columns + " FROM main." + quoted(asideName(tables[i].table)) + " WHERE ("
                     + tables[i].where + ")",
                 tables[i].args);
        keptRows.push_back(db.changes());
    }
    // The tables that name others go first: then no drop finds a foreign key to
    // act on, and none takes rows out one by one.
    {
        // Where SQLite is built to zero every page it frees, a drop writes the
        // whole table out again as zeros. The drop leaves the pages' bytes as
        // they were, as SQLite does by default; the pages that stay are cleared
        // of what was taken out of them either way.
        std::optional<ScopedPragma> keepFreedPages;
        if (ScopedPragma::valueOf(db, "secure_delete") == "1")
            keepFreedPages.emplace(db, "secure_delete", "FAST");
        for (auto it = tables.rbegin(); it != tables.rend(); ++it)
            db.exec("DROP TABLE main." + quoted(asideName(it->table)));
    }
    for (const SavedTable &definition : definitions)
        for (const std::string &index : definition.indexes)
            db.exec(index);
    for (const SavedTable &definition : definitions)
        for (const auto &trigger : definition.triggers)
            db.exec(trigger.second);
    return keptRows;
}

} // namespace orvek::backend::db
