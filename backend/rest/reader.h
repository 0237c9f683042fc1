#pragma once

#include "backend/auth/caller.h"
#include "backend/db/database.h"
#include "backend/db/statement.h"
#include "backend/rest/query.h"
#include "backend/rest/sql_fragment.h"
#include "backend/schema/schema.h"

#include <QByteArray>

#include <functional>
#include <optional>

namespace orvek::backend::rest {

class JsonTextWriter;

// A field of a row's value: the value itself, or the part its JSON path names
// (null when absent; text after ->>).
nlohmann::ordered_json valueAtPath(nlohmann::ordered_json value, const FieldPath &path);

struct ReadResult
{
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    std::optional<std::int64_t> total; // set when a count was asked for
};

// A read as the JSON text of its array of rows.
struct ReadText
{
    QByteArray json;
    size_t rows = 0;
    std::pair<size_t, size_t> firstRow; // where the first row's object lies in `json`
    std::optional<std::int64_t> total;  // set when a count was asked for
};

// Runs a parsed read: the caller's visible rows, filtered, ordered, paged and
// shaped by the select list. Each embedded relation is one statement for all
// its parent rows, and rows are written as JSON text as they are stepped.
class Reader
{
public:
    Reader(db::Database &db, const Caller &caller, const ReadQuery &query)
        : m_db(db), m_caller(caller), m_query(query) {}

    ReadText readText(const schema::Table &table, bool countTotal);
    ReadResult read(const schema::Table &table, bool countTotal);
    // The rows with these rowids, in this order (the representation of a write).
    std::string readRowidsText(const schema::Table &table, const std::vector<std::int64_t> &rowids);
    nlohmann::ordered_json readRowids(const schema::Table &table, const std::vector<std::int64_t> &rowids);
    // Rowids of the visible rows the top-level filters match (for deletes).
    std::vector<std::int64_t> matchingRowids(const schema::Table &table);

private:
    // One level of a read as SQL: the rows it takes (" FROM … WHERE …"), their
    // order, and the paging when the level is paged.
    struct LevelSql
    {
        const schema::Table &table;
        std::string alias;
        SqlFragment from;
        SqlFragment order;
        SqlFragment paging;
        // No filter, join condition or paging narrows the rows: every row of
        // the table the caller may see.
        bool everyVisibleRow = false;
    };
    struct Slot;
    class LinkIndex;
    struct Embedded;
    using RowWritten = std::function<void(const db::Statement &row, size_t begin, size_t end)>;

    // `linkTakesAll`: the link condition holds for every row.
    LevelSql levelSql(const schema::Table &table, const std::string &alias, const SqlFragment &link,
                      bool linkTakesAll, const Level *level, bool paged, const std::vector<SelectItem> &innerItems,
                      const std::string &path);
    std::string existsForInner(const schema::Table &table, const std::string &alias,
                               const std::vector<SelectItem> &items, const std::string &path,
                               std::vector<nlohmann::ordered_json> &params);
    db::Statement prepare(const SqlFragment &sql);
    std::vector<Slot> layout(const schema::Table &table, const std::vector<SelectItem> &items);
    void embed(const LevelSql &parent, const SelectItem &item, const std::string &path, Embedded &out);
    // `key` is room for the link key, kept from row to row.
    void writeEmbedded(JsonTextWriter &out, const Embedded &embedded, const db::Statement &row, std::string &key);
    // Writes the level's rows (objects, comma-separated when `separated`) and
    // tells `written` where each lies.
    void writeLevel(const LevelSql &level, const std::vector<SelectItem> &items, const std::string &path,
                    JsonTextWriter &out, bool separated, const RowWritten &written);

    db::Database &m_db;
    const Caller &m_caller;
    const ReadQuery &m_query;
    int m_aliasCounter = 0;
};

} // namespace orvek::backend::rest
