/*
 * Applies the table read grammar to a procedure's JSON answer by letting SQLite do the filtering.
 * The rows go into a query as one JSON text, a column list guessed from their values lets the
 * shared filter builder write the conditions, and only row positions come back. The selected
 * fields are then cut from the original JSON, so values never pass through SQL on their way out.
 * Paging with a count runs the same shaping twice, once without the page.
 */
#include "backend/rpc/result_rows.h"

#include "backend/http/api_error.h"
#include "backend/rest/filter_sql.h"
#include "backend/rest/reader.h"
#include "backend/schema/value_codec.h"

#include <algorithm>
#include <cctype>

namespace orvek::backend::rpc {

using Json = nlohmann::ordered_json;

namespace result_rows_detail {

bool asksForRows(const rest::ReadQuery &query)
{
    // A lone star is the default select, so it alone asks for nothing. Limit and offset are tested
    // for presence, so a limit of 0 still counts as a request.
    const bool allColumns = query.select.size() == 1 && query.select.front().kind == rest::SelectItem::Kind::Star;
    return !allColumns || !query.top.where.empty() || !query.top.order.empty() || query.top.limit
           || query.top.offset || !query.embedded.empty();
}

// Keys that fail this get no column, so they can't be filtered or selected by name, but a star
// still copies them. The cast matters because isalnum is undefined for negative char values.
bool filterable(const std::string &key)
{
    // "rowid" is the row's position in the query below.
    return !key.empty() && key.size() <= 63 && key != "rowid"
           && std::all_of(key.begin(), key.end(),
                          [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

schema::ColumnType typeOf(const Json &value)
{
    if (value.is_boolean())
        return schema::ColumnType::Boolean;
    if (value.is_number_integer() || value.is_number_unsigned())
        return schema::ColumnType::Integer;
    if (value.is_number_float())
        return schema::ColumnType::Numeric;
    // Arrays and objects alike.
    if (value.is_structured())
        return schema::ColumnType::Json;
    return schema::ColumnType::Text;
}

// The rows' keys as columns, each typed by its first value that is not null
// (whole and fractional numbers together are numeric).
schema::Table tableOf(const std::string &procedure, const Json &rows)
{
    schema::Table table{.name = procedure};
    // Runs parallel to table.columns. Text is both the placeholder and a real type, so this flag
    // tells a column with no value yet from one whose first value was a text.
    std::vector<bool> typed;
    for (const auto &row : rows) {
        for (const auto &[key, value] : row.items()) {
            if (!filterable(key))
                continue;
            auto found = std::find_if(table.columns.begin(), table.columns.end(),
                                      [&](const schema::Column &c) { return c.name == key; });
            if (found == table.columns.end()) {
                table.columns.push_back({key, schema::ColumnType::Text});
                typed.push_back(false);
                // The push may have moved the vector's storage, so the iterator is taken afresh.
                found = table.columns.end() - 1;
            }
            const size_t index = size_t(found - table.columns.begin());
            if (value.is_null())
                continue;
            const schema::ColumnType type = typeOf(value);
            // The first value decides, and only whole to fractional widens later: 5 then 2.5 gives
            // Numeric, 2.5 then 5 stays Numeric, and "a" then 5 stays Text.
            if (!typed[index])
                found->type = type;
            else if (found->type == schema::ColumnType::Integer && type == schema::ColumnType::Numeric)
                found->type = type;
            typed[index] = true;
        }
    }
    return table;
}

// The positions of the rows the filters keep, in the asked order and page.
std::vector<size_t> keptRows(db::Database &db, const schema::Table &table, const Json &rows,
                             const rest::Level &level)
{
    rest::SqlFragment sql;
    // For an array, json_each gives each element's zero-based index as its key, which is what lets
    // the result point back into rows.
    sql.add("SELECT \"r\".\"rowid\" FROM (SELECT CAST(\"key\" AS INTEGER) AS \"rowid\"");
    // The path is bound as a value and the name is quoted as an identifier; filters refer to these
    // aliases through "r".
    for (const auto &column : table.columns)
        sql.add(", json_extract(\"value\", ").bind(rest::jsonPathText({column.name})).add(") AS "
                                                                                          + rest::quoteIdent(column.name));
    sql.add(" FROM json_each(").bind(schema::jsonText(rows)).add(")) AS \"r\" WHERE ");
    const rest::FilterSql filters(table, "r");
    filters.where(level.where, sql);
    sql.add(" ORDER BY ");
    filters.orderBy(level.order, sql);
    if (level.limit || level.offset) {
        // SQLite accepts OFFSET only after a LIMIT, and -1 means no limit, so an offset alone
        // still works.
        sql.add(" LIMIT ").bind(level.limit ? *level.limit : std::int64_t(-1));
        sql.add(" OFFSET ").bind(level.offset.value_or(0));
    }
    std::vector<size_t> kept;
    // The query selects one column, so the first value of each row is the position.
    for (const auto &row : db.query(sql.sql, sql.params))
        kept.push_back(row.begin().value().get<size_t>());
    return kept;
}

// Keys come out in the order of the select; a name that appears twice keeps its first place and
// takes the later value.
Json shaped(const schema::Table &table, const std::vector<rest::SelectItem> &select, const Json &row)
{
    Json out = Json::object();
    for (const auto &item : select) {
        switch (item.kind) {
        case rest::SelectItem::Kind::Star:
            for (const auto &[key, value] : row.items())
                out[key] = value;
            break;
        case rest::SelectItem::Kind::Field:
            // The table holds the keys of all the rows, so a key missing from this row alone is no
            // error and reads as null below.
            if (!table.hasColumn(item.field.column))
                throw errors::undefinedColumn(table.name, item.field.column);
            out[item.alias] = rest::valueAtPath(row.value(item.field.column, Json()), item.field);
            break;
        default:
            throw errors::badRequest("A procedure's result has no relations to embed");
        }
    }
    return out;
}

} // namespace result_rows_detail

bool shapesResult(const rest::ReadQuery &query)
{
    return result_rows_detail::asksForRows(query);
}

Json shapeResult(db::Database &db, const std::string &procedure, Json answer, const rest::ReadQuery &query)
{
    using namespace result_rows_detail;
    if (!asksForRows(query))
        return answer;
    if (!query.embedded.empty())
        throw errors::badRequest("A procedure's result has no relations to embed");
    const bool single = answer.is_object();
    // One object becomes a one-row array so both shapes take the same path.
    const Json rows = single ? Json::array({std::move(answer)}) : std::move(answer);
    if (!rows.is_array() || !std::all_of(rows.begin(), rows.end(), [](const Json &r) { return r.is_object(); }))
        throw errors::badRequest("select and filters apply only to procedures that return rows");
    const schema::Table table = tableOf(procedure, rows);
    Json out = Json::array();
    // Without rows there are no columns to check names against, so an empty array answers [] and
    // no query runs.
    if (!rows.empty())
        for (const size_t index : keptRows(db, table, rows, query.top))
            out.push_back(shaped(table, query.select, rows[index]));
    // A limit of 0 or an offset of 1 drops the single row just as a filter does, and the answer is
    // null.
    if (single)
        return out.empty() ? Json() : out.front();
    return out;
}

std::optional<RowPage> pageOnly(const rest::ReadQuery &query, bool countTotal)
{
    const bool allColumns = query.select.size() == 1 && query.select.front().kind == rest::SelectItem::Kind::Star;
    // A page may be cut early only when nothing else changes the rows: taking the first 50 before
    // a filter or a sort would lose rows that belong on the page.
    if (!allColumns || !query.top.where.empty() || !query.top.order.empty() || !query.embedded.empty())
        return std::nullopt;
    if (!query.top.limit && !query.top.offset && !countTotal)
        return std::nullopt;
    return RowPage{query.top.offset.value_or(0), query.top.limit, countTotal};
}

Json shapePage(db::Database &db, const std::string &procedure, Json answer, const rest::ReadQuery &query,
               bool countTotal, std::optional<RowSpan> &span)
{
    const bool paged = query.top.limit || query.top.offset;
    std::optional<std::int64_t> total;
    // The answer is copied here because the page below still needs it. A single object gets no
    // total.
    if (countTotal && answer.is_array()) {
        rest::ReadQuery whole = query;
        whole.top.limit.reset();
        whole.top.offset.reset();
        total = std::int64_t(shapeResult(db, procedure, answer, whole).size());
    }
    Json out = shapeResult(db, procedure, std::move(answer), query);
    // With 1200 rows, a filter keeping 700, and limit and offset both 500, the span is offset 500,
    // 200 rows, total 700.
    if ((paged || countTotal) && out.is_array())
        span = RowSpan{query.top.offset.value_or(0), std::int64_t(out.size()), total};
    return out;
}

} // namespace orvek::backend::rpc
