#pragma once

#include "backend/http/http_types.h"
#include "backend/rpc/registry.h"

#include "json/ordered_json.h"

#include <string>

namespace orvek::backend::rpc {

// A procedure call as the request makes it: the arguments for the handler
// and the query items that shape its result (select, filters, order, paging).
struct ProcedureCall
{
    nlohmann::ordered_json arguments = nlohmann::ordered_json::object();
    QueryItems resultQuery;
};

// POST: the arguments are the JSON object of the body and the whole query
// string shapes the result. GET: the query items that name a parameter are
// the arguments, the others shape the result. Declared parameters convert
// their values (a GET's "12.5" becomes the number 12.5 for a numeric one).
// Throws ApiError: 400 for a body that is not a JSON object or a value that
// does not fit its type, 404 (PGRST202) for an argument nothing declares.
ProcedureCall procedureCall(const std::string &name, const Procedure &procedure, const HttpRequest &request);

// A server function's body: a JSON object, or an empty object for an empty
// body (a GET's query items then stand in as texts). Anything else, cut-short
// JSON included, is refused with 400 before the function runs.
nlohmann::ordered_json functionBody(const HttpRequest &request);

} // namespace orvek::backend::rpc
