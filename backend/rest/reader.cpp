#include "backend/rest/reader.h"
#include "backend/http/api_error.h"
#include "backend/rest/access.h"
#include "backend/rest/filter_sql.h"
#include "backend/rest/relationship.h"
#include "backend/schema/value_codec.h"

#include <map>
#include <unordered_map>

namespace orvek::backend::rest {

using json = nlohmann::ordered_json;

namespace {

constexpr size_t kLinkChunk = 400;

size_t columnIndex(const schema::Table &table, const std::string &name)
{
    for (size_t i = 0; i < table.columns.size(); ++i)
        if (table.columns[i].name == name)
            return i;
    throw errors::undefinedColumn(table.name, name);
}

std::string childPath(const std::string &path, const SelectItem &item)
{
    return path.empty() ? item.relation : path + "." + item.relation;
}

std::string linkKey(const json &raw) { return raw.dump(); }

} // namespace

json valueAtPath(json value, const FieldPath &path)
{
    for (const auto &key : path.jsonPath) {
        if (value.is_object() && value.contains(key)) {
            value = value[key];
        } else if (value.is_array() && !key.empty() && std::all_of(key.begin(), key.end(), ::isdigit)
                   && std::stoull(key) < value.size()) {
            value = value[std::stoull(key)];
        } else {
            return nullptr;
        }
    }
    if (path.asText && !value.is_null() && !value.is_string())
        return value.dump();
    return value;
}

std::string Reader::existsForInner(const schema::Table &table, const std::string &alias,
                                   const std::vector<SelectItem> &items, const std::string &path,
                                   std::vector<json> &params)
{
    std::string sql;
    for (const auto &item : items) {
        if (item.kind != SelectItem::Kind::Embed || !item.inner)
            continue;
        const Relationship rel = resolveRelationship(table, item);
        const std::string childAlias = "e" + std::to_string(++m_aliasCounter);
        SqlFragment clause;
        clause.add(" AND EXISTS (SELECT 1 FROM " + quoteIdent(rel.target->name) + " AS " + quoteIdent(childAlias)
                   + " WHERE " + quoteIdent(childAlias) + "." + quoteIdent(rel.childColumn) + " = " + quoteIdent(alias)
                   + "." + quoteIdent(rel.parentColumn) + " AND ");
        clause.add(visibleRows(*rel.target, m_caller, childAlias));
        const std::string sub = childPath(path, item);
        if (const Level *level = m_query.findLevel(sub)) {
            clause.add(" AND ");
            FilterSql(*rel.target, childAlias).where(level->where, clause);
        }
        std::vector<json> nested;
        const std::string deeper = existsForInner(*rel.target, childAlias, item.children, sub, nested);
        clause.add(deeper);
        clause.params.insert(clause.params.end(), nested.begin(), nested.end());
        clause.add(")");
        sql += clause.sql;
        params.insert(params.end(), clause.params.begin(), clause.params.end());
    }
    return sql;
}

std::vector<Reader::RawRow> Reader::fetch(const schema::Table &table, const std::string &alias,
                                          const std::string &whereSql, const std::vector<json> &whereParams,
                                          const Level *level, bool paged, const std::vector<SelectItem> &items,
                                          const std::string &path)
{
    SqlFragment sql;
    sql.add("SELECT " + quoteIdent(alias) + ".rowid");
    for (const auto &c : table.columns)
        sql.add(", " + quoteIdent(alias) + "." + quoteIdent(c.name));
    sql.add(" FROM " + quoteIdent(table.name) + " AS " + quoteIdent(alias) + " WHERE ");
    sql.add(visibleRows(table, m_caller, alias));
    sql.add(" AND (" + whereSql + ")");
    sql.params.insert(sql.params.end(), whereParams.begin(), whereParams.end());
    FilterSql filters(table, alias);
    if (level) {
        sql.add(" AND ");
        filters.where(level->where, sql);
    }
    std::vector<json> innerParams;
    sql.add(existsForInner(table, alias, items, path, innerParams));
    sql.params.insert(sql.params.end(), innerParams.begin(), innerParams.end());
    sql.add(" ORDER BY ");
    filters.orderBy(level ? level->order : std::vector<OrderTerm>{}, sql);
    if (paged && level && (level->limit || level->offset)) {
        sql.add(" LIMIT ").bind(level->limit ? *level->limit : std::int64_t(-1));
        sql.add(" OFFSET ").bind(level->offset.value_or(0));
    }
    db::Statement statement = m_db.prepare(sql.sql);
    for (size_t i = 0; i < sql.params.size(); ++i)
        statement.bind(int(i + 1), sql.params[i]);
    std::vector<RawRow> rows;
    while (statement.step()) {
        RawRow row;
        row.rowid = statement.integer(0);
        row.values.reserve(table.columns.size());
        for (size_t c = 0; c < table.columns.size(); ++c)
            row.values.push_back(statement.raw(int(c + 1)));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<json> Reader::shape(const schema::Table &table, const std::vector<SelectItem> &items,
                                const std::vector<RawRow> &rows, const std::string &path)
{
    std::vector<json> out(rows.size(), json::object());
    FilterSql names(table, table.name);
    for (const auto &item : items) {
        switch (item.kind) {
        case SelectItem::Kind::Star:
            for (size_t r = 0; r < rows.size(); ++r)
                for (size_t c = 0; c < table.columns.size(); ++c)
                    if (!table.columns[c].hidden)
                        out[r][table.columns[c].name] = schema::fromStorage(table.columns[c], rows[r].values[c]);
            break;
        case SelectItem::Kind::Field: {
            const schema::Column &column = names.column(item.field.column);
            const size_t index = columnIndex(table, column.name);
            for (size_t r = 0; r < rows.size(); ++r)
                out[r][item.alias] = valueAtPath(schema::fromStorage(column, rows[r].values[index]), item.field);
            break;
        }
        case SelectItem::Kind::Embed:
            embed(table, item, rows, path, out);
            break;
        case SelectItem::Kind::Count:
            throw errors::badRequest("count() is only supported inside an embedded relation");
        }
    }
    return out;
}

void Reader::embed(const schema::Table &table, const SelectItem &item, const std::vector<RawRow> &rows,
                   const std::string &path, std::vector<json> &out)
{
    const Relationship rel = resolveRelationship(table, item);
    const schema::Table &target = *rel.target;
    const size_t parentIndex = columnIndex(table, rel.parentColumn);
    const size_t childIndex = columnIndex(target, rel.childColumn);
    const std::string sub = childPath(path, item);
    const Level *level = m_query.findLevel(sub);
    const bool counting = item.children.size() == 1 && item.children[0].kind == SelectItem::Kind::Count;

    std::vector<json> links;
    std::map<std::string, bool> seen;
    for (const auto &row : rows) {
        const json &v = row.values[parentIndex];
        if (!v.is_null() && !seen[linkKey(v)]) {
            seen[linkKey(v)] = true;
            links.push_back(v);
        }
    }

    std::unordered_map<std::string, std::vector<json>> grouped;
    std::unordered_map<std::string, std::int64_t> counts;
    const std::string alias = "e" + std::to_string(++m_aliasCounter);
    for (size_t start = 0; start < links.size(); start += kLinkChunk) {
        const size_t end = std::min(links.size(), start + kLinkChunk);
        std::string in = quoteIdent(alias) + "." + quoteIdent(rel.childColumn) + " IN (";
        std::vector<json> params(links.begin() + long(start), links.begin() + long(end));
        for (size_t i = start; i < end; ++i)
            in += i == start ? "?" : ", ?";
        in += ")";
        const std::vector<RawRow> childRows = fetch(target, alias, in, params, level, false, item.children, sub);
        if (counting) {
            for (const auto &child : childRows)
                ++counts[linkKey(child.values[childIndex])];
            continue;
        }
        const std::vector<json> shaped = shape(target, item.children, childRows, sub);
        for (size_t i = 0; i < childRows.size(); ++i)
            grouped[linkKey(childRows[i].values[childIndex])].push_back(shaped[i]);
    }

    for (size_t r = 0; r < rows.size(); ++r) {
        const std::string key = linkKey(rows[r].values[parentIndex]);
        if (counting) {
            const json count = {{"count", rows[r].values[parentIndex].is_null() ? 0 : counts[key]}};
            out[r][item.alias] = rel.toMany ? json::array({count}) : count;
            continue;
        }
        std::vector<json> children;
        if (!rows[r].values[parentIndex].is_null())
            children = grouped[key];
        if (!rel.toMany) {
            out[r][item.alias] = children.empty() ? json(nullptr) : children.front();
            continue;
        }
        const size_t offset = level && level->offset ? size_t(*level->offset) : 0;
        const size_t limit = level && level->limit ? size_t(*level->limit) : children.size();
        json list = json::array();
        for (size_t i = offset; i < children.size() && i - offset < limit; ++i)
            list.push_back(children[i]);
        out[r][item.alias] = list;
    }
}

ReadResult Reader::read(const schema::Table &table, bool countTotal)
{
    ReadResult result;
    const std::vector<RawRow> rows = fetch(table, table.name, "1", {}, &m_query.top, true, m_query.select, "");
    for (auto &row : shape(table, m_query.select, rows, ""))
        result.rows.push_back(std::move(row));
    if (countTotal) {
        SqlFragment sql;
        sql.add("SELECT count(*) FROM " + quoteIdent(table.name) + " AS " + quoteIdent(table.name) + " WHERE ");
        sql.add(visibleRows(table, m_caller, table.name)).add(" AND ");
        FilterSql(table, table.name).where(m_query.top.where, sql);
        std::vector<json> innerParams;
        sql.add(existsForInner(table, table.name, m_query.select, "", innerParams));
        sql.params.insert(sql.params.end(), innerParams.begin(), innerParams.end());
        result.total = m_db.query(sql.sql, sql.params).front().begin().value().get<std::int64_t>();
    }
    return result;
}

json Reader::readRowids(const schema::Table &table, const std::vector<std::int64_t> &rowids)
{
    json result = json::array();
    std::vector<RawRow> rows;
    for (size_t start = 0; start < rowids.size(); start += kLinkChunk) {
        const size_t end = std::min(rowids.size(), start + kLinkChunk);
        std::string in = quoteIdent(table.name) + ".rowid IN (";
        std::vector<json> params;
        for (size_t i = start; i < end; ++i) {
            in += i == start ? "?" : ", ?";
            params.push_back(rowids[i]);
        }
        in += ")";
        auto chunk = fetch(table, table.name, in, params, nullptr, false, {}, "");
        rows.insert(rows.end(), std::make_move_iterator(chunk.begin()), std::make_move_iterator(chunk.end()));
    }
    std::unordered_map<std::int64_t, size_t> position;
    for (size_t i = 0; i < rowids.size(); ++i)
        position.emplace(rowids[i], i);
    std::sort(rows.begin(), rows.end(), [&](const RawRow &a, const RawRow &b) {
        return position[a.rowid] < position[b.rowid];
    });
    for (auto &row : shape(table, m_query.select, rows, ""))
        result.push_back(std::move(row));
    return result;
}

std::vector<std::int64_t> Reader::matchingRowids(const schema::Table &table)
{
    SqlFragment sql;
    sql.add("SELECT " + quoteIdent(table.name) + ".rowid FROM " + quoteIdent(table.name) + " AS "
            + quoteIdent(table.name) + " WHERE ");
    sql.add(visibleRows(table, m_caller, table.name)).add(" AND ");
    FilterSql(table, table.name).where(m_query.top.where, sql);
    std::vector<std::int64_t> ids;
    for (const auto &row : m_db.query(sql.sql, sql.params))
        ids.push_back(row.begin().value().get<std::int64_t>());
    return ids;
}

} // namespace orvek::backend::rest
