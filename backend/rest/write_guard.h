#pragma once

#include "backend/schema/schema.h"

#include "json/ordered_json.h"

#include <utility>
#include <vector>

namespace orvek::backend::rest {

// Column values as SQLite stores them, in the order a write names them.
using StoredValues = std::vector<std::pair<const schema::Column *, nlohmann::ordered_json>>;

// A column whose stored value a write really changes.
struct ColumnChange
{
    const schema::Column *column = nullptr;
    nlohmann::ordered_json before; // stored form
    nlohmann::ordered_json after;  // stored form
};

// Looks at every row a REST write is about to touch, before anything is
// written, and throws ApiError to refuse the whole request. Rows are given
// as stored (an object of raw values keyed by column name).
class WriteGuard
{
public:
    virtual ~WriteGuard() = default;
    virtual void inserting(const schema::Table &table, const StoredValues &row) = 0;
    virtual void updating(const schema::Table &table, const nlohmann::ordered_json &before,
                          const std::vector<ColumnChange> &changes) = 0;
    // Whether deleting() wants the rows at all (reading them costs a query each).
    virtual bool inspectsDeletes(const schema::Table &table) const = 0;
    virtual void deleting(const schema::Table &table, const nlohmann::ordered_json &before) = 0;
};

// The columns of `values` whose stored value differs from the row's.
std::vector<ColumnChange> changedColumns(const nlohmann::ordered_json &before, const StoredValues &values);

} // namespace orvek::backend::rest
