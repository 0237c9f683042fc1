#pragma once

#include "backend/auth/caller.h"
#include "backend/db/database.h"
#include "backend/rest/query.h"
#include "backend/schema/schema.h"

#include <optional>

namespace orvek::backend::rest {

// A field of a row's value: the value itself, or the part its JSON path names
// (null when absent; text after ->>).
nlohmann::ordered_json valueAtPath(nlohmann::ordered_json value, const FieldPath &path);

struct ReadResult
{
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    std::optional<std::int64_t> total; // set when a count was asked for
};

// Runs a parsed read: the caller's visible rows, filtered, ordered, paged and
// shaped by the select list, with embedded relations fetched in batches.
class Reader
{
public:
    Reader(db::Database &db, const Caller &caller, const ReadQuery &query)
        : m_db(db), m_caller(caller), m_query(query) {}

    ReadResult read(const schema::Table &table, bool countTotal);
    // The rows with these rowids, in this order (the representation of a write).
    nlohmann::ordered_json readRowids(const schema::Table &table, const std::vector<std::int64_t> &rowids);
    // Rowids of the visible rows the top-level filters match (for deletes).
    std::vector<std::int64_t> matchingRowids(const schema::Table &table);

private:
    struct RawRow
    {
        std::int64_t rowid = 0;
        std::vector<nlohmann::ordered_json> values; // by schema column position
    };

    std::vector<RawRow> fetch(const schema::Table &table, const std::string &alias, const std::string &whereSql,
                              const std::vector<nlohmann::ordered_json> &params, const Level *level,
                              bool paged, const std::vector<SelectItem> &items, const std::string &path);
    std::string existsForInner(const schema::Table &table, const std::string &alias,
                               const std::vector<SelectItem> &items, const std::string &path,
                               std::vector<nlohmann::ordered_json> &params);
    std::vector<nlohmann::ordered_json> shape(const schema::Table &table, const std::vector<SelectItem> &items,
                                              const std::vector<RawRow> &rows, const std::string &path);
    void embed(const schema::Table &table, const SelectItem &item, const std::vector<RawRow> &rows,
               const std::string &path, std::vector<nlohmann::ordered_json> &out);

    db::Database &m_db;
    const Caller &m_caller;
    const ReadQuery &m_query;
    int m_aliasCounter = 0;
};

} // namespace orvek::backend::rest
