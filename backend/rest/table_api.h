#pragma once

#include "backend/auth/caller.h"
#include "backend/db/database.h"
#include "backend/http/query_items.h"
#include "backend/rest/query.h"
#include "json/ordered_json_fwd.h"


#include <string>

namespace orvek::backend::rpc { struct CallContext; }

// Table access for procedures and server functions, with exactly the rules
// of /rest/v1: the caller's store confines every read and write, values are
// typed by the schema, JSON comes back as the client would get it. Handlers
// pass their context, which confines the rows to the store of the call
// (CallContext::ownStore, which refuses a body naming another store):
//
//   auto rows = rest::selectRows(ctx, "tax_configurations",
//                                rest::queryOf({{"select", "id,rate"}, {"id", "eq." + taxId}}));
//   rest::insertRows(ctx, "held_bills", {{"data", order}});
//
// Filter values go into the grammar as given (no URL encoding): a value from
// outside goes through equalTo, which quotes it. Raw SQL (ctx.db.query)
// remains where a handler must look beyond the caller's store (sign-in), read
// a table only handlers see, or sum and group as reports do; it confines itself
// to ownStore().
namespace orvek::backend::rest {

QueryItems queryOf(std::initializer_list<std::pair<std::string, std::string>> items);
// The filter "equals this text", quoted so that no character of it is grammar.
std::string equalTo(const std::string &text);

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

nlohmann::ordered_json selectRows(rpc::CallContext &context, const std::string &table, const QueryItems &query = {});
nlohmann::ordered_json insertRows(rpc::CallContext &context, const std::string &table, const nlohmann::ordered_json &rows);
nlohmann::ordered_json updateRows(rpc::CallContext &context, const std::string &table,
                                  const nlohmann::ordered_json &patch, const QueryItems &filters);
nlohmann::ordered_json deleteRows(rpc::CallContext &context, const std::string &table, const QueryItems &filters);

} // namespace orvek::backend::rest
