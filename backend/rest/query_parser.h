#pragma once

#include "backend/http/query_items.h"
#include "backend/rest/query.h"

namespace orvek::backend::rest {

// PostgREST's URL grammar. Every function throws ApiError (400, PGRST100)
// on malformed input; nothing here knows the schema.
FieldPath parseField(const std::string &text);
std::vector<SelectItem> parseSelect(const std::string &text);
// "eq.5", "not.in.(1,2)", "is.null", "eq(any).{1,2}", "fts(english).cat" →
// a condition node on the given field.
FilterNode parseFilter(const FieldPath &field, const std::string &expression);
// The inside of or=(…) / and=(…).
FilterNode parseLogic(FilterNode::Kind kind, bool negate, const std::string &expression);
std::vector<OrderTerm> parseOrder(const std::string &text);

// Every query parameter except the ones the caller handles itself
// (on_conflict, columns) sorted into levels.
ReadQuery parseReadQuery(const QueryItems &items);

} // namespace orvek::backend::rest
