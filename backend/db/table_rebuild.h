#pragma once

#include "json/ordered_json.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orvek::backend::db {

class Database;

// The rows of one table that a rebuild keeps: a condition on the table's own
// columns, with its parameters; none when empty. It may name the tables listed
// before it, which hold their kept rows by then.
struct KeptRows
{
    std::string table;
    std::string where;
    std::vector<nlohmann::ordered_json> args;
};

// Takes most of the rows out of a few tables much faster than a DELETE can.
// A DELETE takes each row out of the table and out of every index, one at a
// time; dropping a table hands its pages back whole. So each table is set aside
// under another name and made again from its stored definition, the rows to keep
// are copied back with their rowids, and the set-aside tables are dropped. The
// indexes and triggers come back last: copying fires no trigger, and each index
// is built once.
//
// Runs inside the caller's transaction, which a failure rolls back whole.
// `tables` lists a table before the tables whose foreign keys name it. Refused
// (std::logic_error, before anything changes) when a table, trigger or view
// outside them names one of them: renaming would point it at the set-aside table.
//
// Answers the rows kept of each table, in the order given.
std::vector<std::int64_t> rebuildKeeping(Database &db, const std::vector<KeptRows> &tables);

} // namespace orvek::backend::db
