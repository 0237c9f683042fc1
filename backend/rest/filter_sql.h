#pragma once

#include "backend/rest/query.h"
#include "backend/rest/sql_fragment.h"
#include "backend/schema/schema.h"

#include <functional>

namespace orvek::backend::rest {

// Turns parsed filters and orderings into SQL over one table (referred to by
// `alias`). Column names are checked against the schema; values are bound.
class FilterSql
{
public:
    FilterSql(const schema::Table &table, std::string alias) : m_table(table), m_alias(std::move(alias)) {}

    const schema::Column &column(const std::string &name) const;
    SqlFragment field(const FieldPath &path) const;
    // Appends "1" for an empty tree.
    void where(const FilterNode &node, SqlFragment &out) const;
    // Appends the ORDER BY list (without the keyword), ending with rowid.
    void orderBy(const std::vector<OrderTerm> &terms, SqlFragment &out) const;

    const std::string &alias() const { return m_alias; }
    const schema::Table &table() const { return m_table; }

private:
    void condition(const Condition &condition, SqlFragment &out) const;
    // The comparisons that also take (any)/(all); false for other operators.
    bool comparison(const std::string &op, const SqlFragment &expr, const std::string &value,
                    const std::function<nlohmann::ordered_json(const std::string &)> &operand, SqlFragment &out) const;
    // The field as JSON text, for the containment operators (json columns only).
    SqlFragment jsonValue(const Condition &condition) const;

    const schema::Table &m_table;
    std::string m_alias;
};

// "$.\"items\"[0].\"name\""
std::string jsonPathText(const std::vector<std::string> &keys);

} // namespace orvek::backend::rest
