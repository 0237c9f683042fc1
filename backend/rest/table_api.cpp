/*
 * Lets backend code read and write tables through the same Reader and Writer that serve HTTP
 * requests, with filters given as query items. The writes return the affected rows with all
 * columns. Rows are addressed by rowid between the steps, so what is returned is exactly what was
 * written or removed. The overloads taking a call context call ownStore() first and then pass on
 * its database and caller.
 */
#include "backend/rest/table_api.h"
#include "backend/rest/access.h"
#include "backend/rest/query_parser.h"
#include "backend/rest/reader.h"
#include "backend/rest/writer.h"
#include "backend/rpc/registry.h"

namespace orvek::backend::rest {

using json = nlohmann::ordered_json;

namespace {
ReadQuery parsed(const QueryItems &query) { return parseReadQuery(query); }
// Reader keeps a reference to its query, so this one is static and outlives every reader built on
// it. It is parsed once, at first use.
const ReadQuery &allColumns()
{
    static const ReadQuery query = parseReadQuery({});
    return query;
}
} // namespace

QueryItems queryOf(std::initializer_list<std::pair<std::string, std::string>> items)
{
    return QueryItems(items.begin(), items.end());
}

// Quotes the value so that commas, dots or brackets in it are not read as filter syntax. Quotes
// and backslashes get a backslash: a"b becomes eq."a\"b".
std::string equalTo(const std::string &text)
{
    std::string quoted = "eq.\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

json selectRows(db::Database &db, const Caller &caller, const std::string &table, const QueryItems &query)
{
    const ReadQuery q = parsed(query);
    return Reader(db, caller, q).read(exposedTable(table), false).rows;
}

json insertRows(db::Database &db, const Caller &caller, const std::string &table, const json &rows)
{
    const auto &t = exposedTable(table);
    const auto rowids = Writer(db, caller).insert(t, rows);
    return Reader(db, caller, allColumns()).readRowids(t, rowids);
}

json updateRows(db::Database &db, const Caller &caller, const std::string &table, const json &patch,
                const QueryItems &filters)
{
    const auto &t = exposedTable(table);
    const auto rowids = Writer(db, caller).update(t, patch, parsed(filters).top.where);
    // Read back by rowid and not by the filters, because the patch may have changed the very
    // columns they test.
    return Reader(db, caller, allColumns()).readRowids(t, rowids);
}

json deleteRows(db::Database &db, const Caller &caller, const std::string &table, const QueryItems &filters)
{
    const auto &t = exposedTable(table);
    const ReadQuery q = parsed(filters);
    Reader reader(db, caller, q);
    const auto rowids = reader.matchingRowids(t);
    // The rows are read before the removal, while they still exist. A second reader is used so
    // that the filters' query does not shape the rows returned.
    json before = Reader(db, caller, allColumns()).readRowids(t, rowids);
    Writer(db, caller).removeRowids(t, rowids);
    return before;
}

json selectRows(rpc::CallContext &context, const std::string &table, const QueryItems &query)
{
    context.ownStore();
    return selectRows(context.db, context.caller, table, query);
}

json insertRows(rpc::CallContext &context, const std::string &table, const json &rows)
{
    context.ownStore();
    return insertRows(context.db, context.caller, table, rows);
}

json updateRows(rpc::CallContext &context, const std::string &table, const json &patch, const QueryItems &filters)
{
    context.ownStore();
    return updateRows(context.db, context.caller, table, patch, filters);
}

json deleteRows(rpc::CallContext &context, const std::string &table, const QueryItems &filters)
{
    context.ownStore();
    return deleteRows(context.db, context.caller, table, filters);
}

} // namespace orvek::backend::rest
