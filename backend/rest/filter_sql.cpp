/*
 * Translates a parsed filter tree and an ordering into SQL text with bound values. where() walks
 * the tree and hands each leaf to condition(), which resolves the column, builds the left side
 * with field() and chooses the SQL for the operator. The right side has to be converted to suit
 * the left: a plain column uses the schema's conversion, a JSON part uses what json_extract
 * yields, and a ->> part stays text. Unknown columns, bad patterns and unknown operators throw
 * while the SQL is being built, before it runs.
 */
#include "backend/rest/filter_sql.h"
#include "backend/http/api_error.h"
#include "backend/rest/filter_functions.h"
#include "backend/rest/json_containment.h"
#include "backend/rest/text_search.h"
#include "backend/schema/value_codec.h"
#include "printing/json_limits.h"

#include <algorithm>
#include <optional>

namespace orvek::backend::rest {

using json = nlohmann::ordered_json;

std::string jsonPathText(const std::vector<std::string> &keys)
{
    std::string path = "$";
    for (const auto &k : keys) {
        // A key made only of digits becomes an array index. The empty check is needed because
        // all_of is true for an empty string, which would give the invalid path step [].
        const bool index = !k.empty() && std::all_of(k.begin(), k.end(), ::isdigit);
        path += index ? "[" + k + "]" : ".\"" + k + "\"";
    }
    return path;
}

const schema::Column &FilterSql::column(const std::string &name) const
{
    const schema::Column *c = m_table.column(name);
    // A hidden column is reported exactly like one that does not exist.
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
        // json_extract gives native SQL values: a JSON string comes unquoted, true and false come
        // as 1 and 0, and objects and arrays come as compact JSON text. jsonOperand converts the
        // other side to match.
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
    // The filter's wildcard is *, so ab* becomes ab%. A % or _ already in the pattern keeps its
    // LIKE meaning.
    std::replace(out.begin(), out.end(), '*', '%');
    return out;
}

json jsonOperand(const std::string &text)
{
    // Gives the operand the form json_extract has on the left. For example, true becomes 1, 5
    // stays a number, "abc" in quotes loses them, and { "a": 1 } is written compactly as {"a":1}.
    // Text that is not JSON, such as a bare abc, is compared as a string.
    const json parsed = json_limits::parse(text);
    if (parsed.is_discarded())
        return text;
    if (parsed.is_boolean())
        return parsed.get<bool>() ? 1 : 0;
    if (parsed.is_structured())
        return parsed.dump();
    return parsed;
}

} // namespace

namespace filter_sql_detail {

const char *sqlOperator(const std::string &op)
{
    // Used only for the error text in jsonValue, which condition() calls for cs, cd and ov alone,
    // so the last case stands for ov.
    return op == "cs" ? "@>" : op == "cd" ? "<@" : "&&";
}

std::optional<TextSearchMode> textSearchMode(const std::string &op)
{
    if (op == "fts")
        return TextSearchMode::Query;
    if (op == "plfts")
        return TextSearchMode::Plain;
    if (op == "phfts")
        return TextSearchMode::Phrase;
    if (op == "wfts")
        return TextSearchMode::Web;
    // No mode tells condition() that the operator is not a text search.
    return std::nullopt;
}

} // namespace filter_sql_detail

bool FilterSql::comparison(const std::string &op, const SqlFragment &expr, const std::string &value,
                           const std::function<json(const std::string &)> &operand, SqlFragment &out) const
{
    // On false nothing has been added to `out`, so condition() can go on to try the other
    // operators with the same fragment.
    static const std::vector<std::pair<std::string, std::string>> comparisons = {
        {"eq", " = "}, {"neq", " <> "}, {"gt", " > "}, {"gte", " >= "}, {"lt", " < "}, {"lte", " <= "}};
    for (const auto &[name, sql] : comparisons)
        if (op == name) {
            out.add(expr).add(sql).bind(operand(value));
            return true;
        }
    if (op == "like") {
        // The cast lets numbers be matched by their text. SQLite's LIKE has no escape character
        // unless one is named, so without ESCAPE a \% could not stand for a literal percent sign.
        out.add("CAST(").add(expr).add(" AS TEXT) LIKE ").bind(likePattern(value)).add(" ESCAPE '\\'");
    } else if (op == "ilike") {
        // Both sides go through the same lowering function, so they are folded alike.
        out.add("orvek_lower(CAST(").add(expr).add(" AS TEXT)) LIKE orvek_lower(").bind(likePattern(value))
            .add(") ESCAPE '\\'");
    } else if (op == "match" || op == "imatch") {
        // This has to happen before the query runs, since orvek_match treats an invalid pattern as
        // no match and the client would get an empty result instead of an error.
        checkRegexPattern(value);
        out.add("orvek_match(CAST(").add(expr).add(" AS TEXT), ").bind(value).add(op == "imatch" ? ", 1)" : ", 0)");
    } else {
        return false;
    }
    return true;
}

SqlFragment FilterSql::jsonValue(const Condition &cond) const
{
    const schema::Column &c = column(cond.field.column);
    // Containment needs JSON on the left, and ->> yields text even from a json column. Using cs on
    // a ->> field reports "operator does not exist: text @> unknown".
    if (c.type != schema::ColumnType::Json || cond.field.asText)
        throw ApiError(400, "42883", std::string("operator does not exist: ")
                                         + (cond.field.asText ? "text" : schema::typeName(c.type)) + " "
                                         + filter_sql_detail::sqlOperator(cond.op) + " unknown");
    const std::string qualified = quoteIdent(m_alias) + "." + quoteIdent(c.name);
    SqlFragment out;
    if (!cond.field.isJson())
        return out.add(qualified);
    // SQLite's -> gives the JSON text of the part, strings still quoted.
    return out.add("(" + qualified + " -> ").bind(jsonPathText(cond.field.jsonPath)).add(")");
}

void FilterSql::condition(const Condition &cond, SqlFragment &out) const
{
    const schema::Column &c = column(cond.field.column);
    const SqlFragment expr = field(cond.field);
    // Converts one operand to suit `expr`; the same function serves single values, (any)/(all)
    // lists and IN lists.
    const auto operand = [&](const std::string &text) -> json {
        if (cond.field.isJson())
            return cond.field.asText ? json(text) : jsonOperand(text);
        return schema::filterOperand(c, text);
    };
    if (cond.quantifier != Condition::Quantifier::None) {
        const bool any = cond.quantifier == Condition::Quantifier::Any;
        // Without this branch an empty list would leave "()" in the SQL, which is a syntax error.
        if (cond.list.empty()) {
            out.add(any ? "0" : "1"); // as = ANY('{}') and = ALL('{}')
            return;
        }
        // Each element becomes its own comparison: eq with (any) over 1 and 2 gives (x = ? OR x =
        // ?), and with (all) the joiner is AND. The parentheses keep the group whole.
        out.add("(");
        for (size_t i = 0; i < cond.list.size(); ++i) {
            if (i)
                out.add(any ? " OR " : " AND ");
            comparison(cond.op, expr, cond.list[i], operand, out);
        }
        out.add(")");
        return;
    }
    if (comparison(cond.op, expr, cond.value, operand, out))
        return;
    if (cond.op == "is") {
        // IS, unlike =, never yields NULL, so a row with NULL in the field gives a plain 0 for
        // true and false, and negating the condition then selects it.
        if (cond.value == "null" || cond.value == "unknown")
            out.add(expr).add(" IS NULL");
        else
            out.add(expr).add(cond.value == "true" ? " IS 1" : " IS 0");
    } else if (cond.op == "isdistinct") {
        // IS NOT treats NULL as an ordinary value: a NULL field is distinct from 5, whereas <>
        // would yield NULL and drop the row.
        out.add(expr).add(" IS NOT ").bind(operand(cond.value));
    } else if (cond.op == "in") {
        // Nothing is in an empty list, and as the result is 0 and not NULL, the negated filter
        // matches every row.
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
    } else if (cond.op == "cs" || cond.op == "cd" || cond.op == "ov") {
        const char *function = cond.op == "cs"   ? "orvek_json_contains("
                               : cond.op == "cd" ? "orvek_json_contained("
                                                 : "orvek_json_overlaps(";
        // The left side comes from jsonValue and not from `expr`, because the function parses its
        // argument as JSON: json_extract would give a string without its quotes, and abc is not
        // JSON.
        out.add(function).add(jsonValue(cond)).add(", ").bind(schema::jsonText(containmentOperand(cond.value))).add(")");
    } else if (const auto mode = filter_sql_detail::textSearchMode(cond.op)) {
        TextQuery::parse(*mode, cond.value); // a malformed query is refused before it runs
        out.add("orvek_text_search(CAST(").add(expr).add(" AS TEXT), ").bind(int(*mode)).add(", ").bind(cond.value)
            .add(")");
    } else {
        throw errors::badRequest("Unknown filter operator", cond.op);
    }
}

void FilterSql::where(const FilterNode &node, SqlFragment &out) const
{
    // NOT stands before the parenthesis, so it covers the whole group: a negated OR of two
    // conditions reads NOT ((a) OR (b)).
    if (node.negate)
        out.add("NOT ");
    out.add("(");
    if (node.kind == FilterNode::Kind::Condition) {
        condition(node.condition, out);
    } else if (node.children.empty()) {
        // AND and OR groups alike are true when empty, so the caller can put the result after
        // WHERE without testing for filters first.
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
    // Each term ends with a comma, which is valid only because the rowid term always follows.
    for (const auto &term : terms) {
        out.add(field(term.field));
        out.add(term.descending ? " DESC" : " ASC");
        // Postgres puts nulls last when ascending and first when descending.
        const bool nullsFirst = term.nullsFirst.value_or(term.descending);
        out.add(nullsFirst ? " NULLS FIRST, " : " NULLS LAST, ");
    }
    // The rowid breaks ties, so rows with equal sort values keep a fixed order between queries,
    // which paging with limit and offset relies on.
    out.add(quoteIdent(m_alias) + ".rowid ASC");
}

} // namespace orvek::backend::rest
