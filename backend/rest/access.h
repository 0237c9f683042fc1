#pragma once

#include "backend/auth/caller.h"
#include "backend/rest/sql_fragment.h"
#include "backend/schema/schema.h"

namespace orvek::backend::rest {

// The rows of a table a caller may see, as a SQL condition: a member sees
// its own store's rows, signed-in callers see catalogues, anonymous callers
// see nothing. Private tables are refused as unknown.
SqlFragment visibleRows(const schema::Table &table, const Caller &caller, const std::string &alias);

// The table as REST may name it; throws unknown-table for private ones.
const schema::Table &exposedTable(const std::string &name);

// Refuses writes the caller may not make to this table at all.
void checkWritable(const schema::Table &table, const Caller &caller);

} // namespace orvek::backend::rest
