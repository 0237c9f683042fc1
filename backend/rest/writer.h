#pragma once

#include "backend/auth/caller.h"
#include "backend/db/database.h"
#include "backend/rest/query.h"
#include "backend/rest/write_guard.h"
#include "backend/schema/schema.h"

#include <cstdint>
#include <vector>

namespace orvek::backend::rest {

struct InsertOptions
{
    bool upsert = false;           // resolution=merge-duplicates
    bool ignoreDuplicates = false; // resolution=ignore-duplicates
    std::vector<std::string> onConflict; // empty: the primary key
};

// Writes rows on behalf of a caller, confined to the caller's store: the
// store column is filled in, another store's id is refused, foreign keys
// must point at the caller's own rows and ids inside JSON
// columns at no other store's. Also the path for C++ handlers that
// write table rows, so defaults and checks are the same as over REST. A guard
// (the member's rights over REST) sees every row before it is written.
class Writer
{
public:
    Writer(db::Database &db, const Caller &caller, WriteGuard *guard = nullptr)
        : m_db(db), m_caller(caller), m_guard(guard) {}

    // rows: one object or an array of objects. Returns the rowids written.
    std::vector<std::int64_t> insert(const schema::Table &table, const nlohmann::ordered_json &rows,
                                     const InsertOptions &options = {});
    std::vector<std::int64_t> update(const schema::Table &table, const nlohmann::ordered_json &patch,
                                     const FilterNode &where);
    void removeRowids(const schema::Table &table, const std::vector<std::int64_t> &rowids);

private:
    using Values = StoredValues;
    Values prepare(const schema::Table &table, const nlohmann::ordered_json &object, bool inserting) const;
    // The row's foreign keys name the caller's own rows (409 when they name
    // none, 400 when another store's), and no id inside a JSON column names
    // another store's row (400).
    void checkReferences(const schema::Table &table, const nlohmann::ordered_json &sent, const Values &values) const;
    // The stamped columns (schema::InsertStamp) of a new row, set last: no client value stands.
    void stampInsert(const schema::Table &table, Values &values) const;
    void guardInsert(const schema::Table &table, const nlohmann::ordered_json &row, const Values &values,
                     const std::vector<std::string> &conflict, const InsertOptions &options) const;

    db::Database &m_db;
    const Caller &m_caller;
    WriteGuard *m_guard = nullptr;
};

} // namespace orvek::backend::rest
