#pragma once

#include "backend/auth/caller.h"
#include "backend/db/database.h"
#include "backend/http/query_items.h"
#include "backend/rest/query.h"
#include "json/ordered_json_fwd.h"


#include <string>

// Table access for procedures and server functions, with exactly the rules
// of /rest/v1: the caller's store confines every read and write, values are
// typed by the schema, JSON comes back as the client would get it.
//
//   auto rows = rest::selectRows(ctx.db, ctx.caller, "tax_configurations",
//                                rest::queryOf({{"select", "id,rate"}, {"id", "eq." + taxId}}));
//   rest::insertRows(ctx.db, ctx.caller, "held_bills", {{"data", order}});
//
// Filter values go into the grammar as given (no URL encoding): quote texts
// from outside ("eq.\"" + text + "\"") or, better, pass ids only. Raw SQL (ctx.db.query)
// remains available where a handler must look beyond the caller's store
// (sign-in); then the handler itself is responsible for the confinement.
namespace orvek::backend::rest {

QueryItems queryOf(std::initializer_list<std::pair<std::string, std::string>> items);

nlohmann::ordered_json selectRows(db::Database &db, const Caller &caller, const std::string &table,
                                  const QueryItems &query = {});
// Inserts one object or an array; returns the written rows (all columns).
nlohmann::ordered_json insertRows(db::Database &db, const Caller &caller, const std::string &table,
                                  const nlohmann::ordered_json &rows);
// Updates the rows the query's filters match; returns them after the change.
nlohmann::ordered_json updateRows(db::Database &db, const Caller &caller, const std::string &table,
                                  const nlohmann::ordered_json &patch, const QueryItems &filters);
// Deletes the rows the query's filters match; returns them as they were.
nlohmann::ordered_json deleteRows(db::Database &db, const Caller &caller, const std::string &table,
                                  const QueryItems &filters);

} // namespace orvek::backend::rest
