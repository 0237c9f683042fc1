#include "backend/rest/filter_sql.h"
#include "backend/http/api_error.h"
#include "backend/schema/value_codec.h"

#include <algorithm>

namespace orvek::backend::rest {

using json = nlohmann::ordered_json;

std::string jsonPathText(const std::vector<std::string> &keys)
{
    std::string path = "$";
    for (const auto &k : keys) {
        const bool index = !k.empty() && std::all_of(k.begin(), k.end(), ::isdigit);
        path += index ? "[" + k + "]" : ".\"" + k + "\"";
    }
    return path;
}

const schema::Column &FilterSql::column(const std::string &name) const
{
    const schema::Column *c = m_table.column(name);
    if (!c || c->hidden)
        throw errors::undefinedColumn(m_table.name, name);
    return *c;
}

SqlFragment FilterSql::field(const FieldPath &path) const
{
    const schema::Column &c = column(path.column);
    const std::string qualified = quoteIdent(m_alias) + "." + quoteIdent(c.name);
    SqlFragment out;
    if (!path.isJson()) {
        out.add(qualified);
        return out;
    }
    const std::string p = jsonPathText(path.jsonPath);
    if (!path.asText) {
        out.add("json_extract(" + qualified + ", ").bind(p).add(")");
        return out;
    }
    // ->> yields text, as Postgres does: true/false spelt out, numbers as text.
    out.add("(CASE json_type(" + qualified + ", ").bind(p).add(") WHEN 'true' THEN 'true' WHEN 'false' THEN 'false' ")
        .add("WHEN 'object' THEN json_extract(" + qualified + ", ").bind(p).add(") ")
        .add("WHEN 'array' THEN json_extract(" + qualified + ", ").bind(p).add(") ")
        .add("ELSE CAST(json_extract(" + qualified + ", ").bind(p).add(") AS TEXT) END)");
    return out;
}

namespace {

std::string likePattern(const std::string &pattern)
{
    std::string out = pattern;
    std::replace(out.begin(), out.end(), '*', '%');
    return out;
}

json jsonOperand(const std::string &text)
{
    const json parsed = json::parse(text, nullptr, false);
    if (parsed.is_discarded())
        return text;
    if (parsed.is_boolean())
        return parsed.get<bool>() ? 1 : 0;
    if (parsed.is_structured())
        return parsed.dump();
    return parsed;
}

} // namespace

void FilterSql::condition(const Condition &cond, SqlFragment &out) const
{
    const schema::Column &c = column(cond.field.column);
    const SqlFragment expr = field(cond.field);
    const auto operand = [&](const std::string &text) -> json {
        if (cond.field.isJson())
            return cond.field.asText ? json(text) : jsonOperand(text);
        return schema::filterOperand(c, text);
    };
    static const std::vector<std::pair<std::string, std::string>> comparisons = {
        {"eq", " = "}, {"neq", " <> "}, {"gt", " > "}, {"gte", " >= "}, {"lt", " < "}, {"lte", " <= "}};
    for (const auto &[op, sql] : comparisons)
        if (cond.op == op) {
            out.add(expr).add(sql).bind(operand(cond.value));
            return;
        }
    if (cond.op == "like") {
        out.add("CAST(").add(expr).add(" AS TEXT) LIKE ").bind(likePattern(cond.value)).add(" ESCAPE '\\'");
    } else if (cond.op == "ilike") {
        out.add("orvek_lower(CAST(").add(expr).add(" AS TEXT)) LIKE orvek_lower(").bind(likePattern(cond.value))
            .add(") ESCAPE '\\'");
    } else if (cond.op == "is") {
        if (cond.value == "null" || cond.value == "unknown")
            out.add(expr).add(" IS NULL");
        else
            out.add(expr).add(cond.value == "true" ? " IS 1" : " IS 0");
    } else if (cond.op == "in") {
        if (cond.list.empty()) {
            out.add("0");
            return;
        }
        out.add(expr).add(" IN (");
        for (size_t i = 0; i < cond.list.size(); ++i) {
            if (i)
                out.add(", ");
            out.bind(operand(cond.list[i]));
        }
        out.add(")");
    } else {
        throw errors::badRequest("Unknown filter operator", cond.op);
    }
}

void FilterSql::where(const FilterNode &node, SqlFragment &out) const
{
    if (node.negate)
        out.add("NOT ");
    out.add("(");
    if (node.kind == FilterNode::Kind::Condition) {
        condition(node.condition, out);
    } else if (node.children.empty()) {
        out.add("1");
    } else {
        const char *joiner = node.kind == FilterNode::Kind::And ? " AND " : " OR ";
        for (size_t i = 0; i < node.children.size(); ++i) {
            if (i)
                out.add(joiner);
            where(node.children[i], out);
        }
    }
    out.add(")");
}

void FilterSql::orderBy(const std::vector<OrderTerm> &terms, SqlFragment &out) const
{
    for (const auto &term : terms) {
        out.add(field(term.field));
        out.add(term.descending ? " DESC" : " ASC");
        // Postgres puts nulls last when ascending and first when descending.
        const bool nullsFirst = term.nullsFirst.value_or(term.descending);
        out.add(nullsFirst ? " NULLS FIRST, " : " NULLS LAST, ");
    }
    out.add(quoteIdent(m_alias) + ".rowid ASC");
}

} // namespace orvek::backend::rest
