/*
 * Decides which tables and rows a REST caller may reach, from the table's access kind and the
 * caller's identity. Reads get a SQL condition to place in a query, while refused tables and
 * writes end in an exception.
 */
#include "backend/rest/access.h"
#include "backend/http/api_error.h"

namespace orvek::backend::rest {

SqlFragment visibleRows(const schema::Table &table, const Caller &caller, const std::string &alias)
{
    SqlFragment out;
    switch (table.access) {
    // A signed-in caller without a store gets the condition 0, which matches no row and still
    // leaves the query valid SQL.
    case schema::Access::Store:
        if (caller.hasStore())
            out.add(quoteIdent(alias) + "." + quoteIdent(table.storeColumn) + " = ").bind(caller.storeId);
        else
            out.add("0");
        break;
    case schema::Access::Catalogue:
        out.add(caller.authenticated ? "1" : "0");
        break;
    case schema::Access::Private:
        throw errors::unknownTable(table.name);
    }
    return out;
}

const schema::Table &exposedTable(const std::string &name)
{
    const schema::Table *table = schema::findTable(name);
    // A private table gives the same error as a missing one, so the answer does not reveal that it
    // exists.
    if (!table || table->access == schema::Access::Private)
        throw errors::unknownTable(name);
    return *table;
}

void checkWritable(const schema::Table &table, const Caller &caller)
{
    if (table.access != schema::Access::Store)
        throw errors::permissionDenied(table.name, caller.anonymous());
    if (caller.anonymous())
        throw errors::permissionDenied(table.name, true);
    // This settles only whether the caller may write to the table at all; the store of the row
    // being written is not looked at here.
    if (!caller.hasStore())
        throw errors::rowLevelSecurity(table.name);
}

} // namespace orvek::backend::rest
