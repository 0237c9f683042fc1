#pragma once

#include "backend/db/database.h"
#include "backend/rest/query.h"
#include "backend/rpc/registry.h"

#include "json/ordered_json.h"

#include <string>

namespace orvek::backend::rpc {

// Applies select, filters, order, limit and offset (parsed from the query
// string before the procedure runs, so a malformed one costs nothing) to what a
// procedure answered, with the grammar and operators of /rest/v1 tables: an
// array of objects is the rows; a single object is one row (it comes back as
// the object, or null when a filter drops it). Column types are taken from the
// values. An answer that is no row (a number, a text) takes no select or
// filter: 400. Without any of them the answer passes unchanged.
// Whether the query asks for anything but the whole answer as it is.
bool shapesResult(const rest::ReadQuery &query);

nlohmann::ordered_json shapeResult(db::Database &db, const std::string &procedure, nlohmann::ordered_json answer,
                                   const rest::ReadQuery &query);

// The page a call asks for when it asks for nothing else (CallContext::page).
std::optional<RowPage> pageOnly(const rest::ReadQuery &query, bool countTotal);

// shapeResult, and when the call pages the rows or asks how many there are, which
// rows of how many the answer holds (counted after the filters, before the page).
nlohmann::ordered_json shapePage(db::Database &db, const std::string &procedure, nlohmann::ordered_json answer,
                                 const rest::ReadQuery &query, bool countTotal, std::optional<RowSpan> &span);

} // namespace orvek::backend::rpc
