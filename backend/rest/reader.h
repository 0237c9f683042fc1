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
    size_t sharedWith = 0;              // read connections that wrote some of the rows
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
        // A column read from each row besides those written (the link to the
        // parent row), if any.
        std::optional<size_t> keyColumn;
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
    // `key` is room for the link key, kept from row to row. Reads nothing of
    // the reader's own, so threads sharing out a level's rows may call it.
    static void writeEmbedded(JsonTextWriter &out, const Embedded &embedded, const db::Statement &row,
                              std::string &key);
    static void writeRow(JsonTextWriter &out, const schema::Table &table, const std::vector<Slot> &fields,
                         const std::vector<Embedded> &embedded, const db::Statement &row, std::string &key);
    // Writes the level's rows (objects, comma-separated when `separated`) and
    // tells `written` where each lies; gives the number of rows. A level of
    // many rows that `mayShare` may have its later rows written by read
    // connections of their own side by side: `written` hears only of the rows
    // this connection wrote, and `sharedWith` counts the others.
    size_t writeLevel(const LevelSql &level, const std::vector<SelectItem> &items, const std::string &path,
                      JsonTextWriter &out, bool separated, const RowWritten &written, bool mayShare = false,
                      size_t *sharedWith = nullptr);
    struct SharedRows;
    // Writes the level's rows from the one `row` has just stepped on, shared
    // out (see writeLevel); false, with nothing written, when they cannot be.
    bool writeRestShared(SharedRows &shared, db::Statement &row, JsonTextWriter &out, const RowWritten &written);

    db::Database &m_db;
    const Caller &m_caller;
    const ReadQuery &m_query;
    int m_aliasCounter = 0;
};

} // namespace orvek::backend::rest
