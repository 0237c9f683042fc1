#include "backend/rest/reader.h"
#include "backend/http/api_error.h"
#include "backend/rest/access.h"
#include "backend/rest/filter_sql.h"
#include "backend/rest/json_text.h"
#include "backend/rest/relationship.h"
#include "backend/schema/value_codec.h"

#include <sqlite3.h>

#include <algorithm>
#include <unordered_map>

namespace orvek::backend::rest {

using json = nlohmann::ordered_json;

namespace {

// Room made before each row is written: more than almost any row takes, so the
// text grows in a few large steps rather than with every row.
constexpr size_t kReaderRowRoom = 64 * 1024;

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

// What a stored value is matched by when rows of two levels are joined in
// memory: its kind and its text, so 1, 1.0 and '1' stay apart.
std::string readerLinkKey(const db::Statement &row, int column)
{
    switch (row.columnType(column)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: return "i" + std::to_string(row.integer(column));
    case SQLITE_FLOAT: return "r" + json(row.real(column)).dump();
    default: return "t" + std::string(row.textView(column));
    }
}

// A stored value as the column's JSON (what schema::fromStorage gives),
// written without building it.
void writeStoredValue(JsonTextWriter &out, const schema::Column &column, const db::Statement &row, int index)
{
    const int type = row.columnType(index);
    if (type == SQLITE_NULL) {
        out.null();
        return;
    }
    const bool isNumber = type == SQLITE_INTEGER || type == SQLITE_FLOAT;
    const auto asInteger = [&] {
        return type == SQLITE_INTEGER ? row.integer(index) : static_cast<std::int64_t>(row.real(index));
    };
    switch (column.type) {
    case schema::ColumnType::Integer:
        if (isNumber)
            return out.integer(asInteger());
        break;
    case schema::ColumnType::Numeric:
        if (isNumber)
            return out.real(type == SQLITE_INTEGER ? double(row.integer(index)) : row.real(index));
        break;
    case schema::ColumnType::Boolean:
        if (isNumber)
            return out.boolean(asInteger() != 0);
        break;
    case schema::ColumnType::Json:
        return out.value(schema::fromStorage(column, row.raw(index)));
    default:
        if (type == SQLITE_INTEGER)
            return out.string(std::to_string(row.integer(index)));
        if (type == SQLITE_FLOAT)
            return out.string(json(row.real(index)).dump());
        break;
    }
    out.string(row.textView(index));
}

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

// One key of the objects a level writes, and what fills it. A later select
// item with the same key takes the earlier one's place, as assigning the key
// again in an object would.
struct Reader::Slot
{
    std::string key; // written: "\"name\":"
    enum class Kind { Column, Path, Embed } kind = Kind::Column;
    size_t column = 0;
    const SelectItem *item = nullptr;
    size_t embed = 0;
};

// The children of one embedded relation, written once for every parent row:
// their objects back to back, and where each parent's part lies.
struct Reader::Embedded
{
    const SelectItem *item = nullptr;
    Relationship rel;
    size_t parentIndex = 0;
    const Level *level = nullptr;
    bool counting = false;
    std::string text;
    std::unordered_map<std::string, std::vector<std::pair<size_t, size_t>>> children;
    std::unordered_map<std::string, std::int64_t> counts;
};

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

Reader::LevelSql Reader::levelSql(const schema::Table &table, const std::string &alias, const SqlFragment &link,
                                  const Level *level, bool paged, const std::vector<SelectItem> &innerItems,
                                  const std::string &path)
{
    LevelSql out{table, alias};
    out.from.add(" FROM " + quoteIdent(table.name) + " AS " + quoteIdent(alias) + " WHERE ");
    out.from.add(visibleRows(table, m_caller, alias));
    out.from.add(" AND (").add(link).add(")");
    FilterSql filters(table, alias);
    if (level) {
        out.from.add(" AND ");
        filters.where(level->where, out.from);
    }
    std::vector<json> innerParams;
    out.from.add(existsForInner(table, alias, innerItems, path, innerParams));
    out.from.params.insert(out.from.params.end(), innerParams.begin(), innerParams.end());
    out.order.add(" ORDER BY ");
    filters.orderBy(level ? level->order : std::vector<OrderTerm>{}, out.order);
    if (paged && level && (level->limit || level->offset)) {
        out.paging.add(" LIMIT ").bind(level->limit ? *level->limit : std::int64_t(-1));
        out.paging.add(" OFFSET ").bind(level->offset.value_or(0));
    }
    return out;
}

db::Statement Reader::prepare(const SqlFragment &sql)
{
    db::Statement statement = m_db.prepare(sql.sql);
    for (size_t i = 0; i < sql.params.size(); ++i)
        statement.bind(int(i + 1), sql.params[i]);
    return statement;
}

std::vector<Reader::Slot> Reader::layout(const schema::Table &table, const std::vector<SelectItem> &items)
{
    std::vector<Slot> fields;
    size_t embeds = 0;
    const auto put = [&](const std::string &key, Slot slot) {
        std::string written;
        JsonTextWriter(written).string(key);
        slot.key = written + ":";
        const auto same = std::find_if(fields.begin(), fields.end(), [&](const Slot &s) { return s.key == slot.key; });
        if (same != fields.end())
            *same = std::move(slot);
        else
            fields.push_back(std::move(slot));
    };
    FilterSql names(table, table.name);
    for (const auto &item : items) {
        switch (item.kind) {
        case SelectItem::Kind::Star:
            for (size_t c = 0; c < table.columns.size(); ++c)
                if (!table.columns[c].hidden)
                    put(table.columns[c].name, {{}, Slot::Kind::Column, c});
            break;
        case SelectItem::Kind::Field: {
            const size_t index = columnIndex(table, names.column(item.field.column).name);
            put(item.alias, {{}, item.field.isJson() ? Slot::Kind::Path : Slot::Kind::Column, index, &item});
            break;
        }
        case SelectItem::Kind::Embed:
            put(item.alias, {{}, Slot::Kind::Embed, 0, &item, embeds++});
            break;
        case SelectItem::Kind::Count:
            throw errors::badRequest("count() is only supported inside an embedded relation");
        }
    }
    return fields;
}

void Reader::embed(const LevelSql &parent, const SelectItem &item, const std::string &path, Embedded &out)
{
    out.item = &item;
    out.rel = resolveRelationship(parent.table, item);
    const schema::Table &target = *out.rel.target;
    out.parentIndex = columnIndex(parent.table, out.rel.parentColumn);
    const std::string sub = childPath(path, item);
    out.level = m_query.findLevel(sub);
    out.counting = item.children.size() == 1 && item.children[0].kind == SelectItem::Kind::Count;

    // One statement for the whole level: the children of every parent row,
    // found through the parent level's own query.
    const std::string alias = "e" + std::to_string(++m_aliasCounter);
    const std::string childColumn = quoteIdent(alias) + "." + quoteIdent(out.rel.childColumn);
    SqlFragment link;
    link.add(childColumn + " IN (SELECT " + quoteIdent(parent.alias) + "." + quoteIdent(out.rel.parentColumn));
    link.add(parent.from);
    if (!parent.paging.sql.empty())
        link.add(parent.order).add(parent.paging);
    link.add(")");
    if (out.counting) {
        const LevelSql level = levelSql(target, alias, link, out.level, false, {}, sub);
        SqlFragment sql;
        sql.add("SELECT " + childColumn + ", count(*)").add(level.from).add(" GROUP BY " + childColumn);
        db::Statement statement = prepare(sql);
        while (statement.step())
            out.counts[readerLinkKey(statement, 0)] = statement.integer(1);
        return;
    }
    const LevelSql level = levelSql(target, alias, link, out.level, false, item.children, sub);
    const size_t childIndex = columnIndex(target, out.rel.childColumn);
    JsonTextWriter writer(out.text);
    writeLevel(level, item.children, sub, writer, false, [&](const db::Statement &row, size_t begin, size_t end) {
        out.children[readerLinkKey(row, int(childIndex + 1))].emplace_back(begin, end);
    });
}

void Reader::writeEmbedded(JsonTextWriter &out, const Embedded &embedded, const db::Statement &row)
{
    const std::string key = readerLinkKey(row, int(embedded.parentIndex + 1));
    if (embedded.counting) {
        const auto found = key.empty() ? embedded.counts.end() : embedded.counts.find(key);
        if (embedded.rel.toMany)
            out.raw('[');
        out.raw("{\"count\":");
        out.integer(found == embedded.counts.end() ? 0 : found->second);
        out.raw('}');
        if (embedded.rel.toMany)
            out.raw(']');
        return;
    }
    const auto found = key.empty() ? embedded.children.end() : embedded.children.find(key);
    const auto slice = [&](const std::pair<size_t, size_t> &span) {
        out.raw(std::string_view(embedded.text).substr(span.first, span.second - span.first));
    };
    if (!embedded.rel.toMany) {
        if (found == embedded.children.end() || found->second.empty())
            out.null();
        else
            slice(found->second.front());
        return;
    }
    out.raw('[');
    if (found != embedded.children.end()) {
        const auto &spans = found->second;
        const Level *level = embedded.level;
        const size_t offset = level && level->offset ? size_t(*level->offset) : 0;
        const size_t limit = level && level->limit ? size_t(*level->limit) : spans.size();
        for (size_t i = offset; i < spans.size() && i - offset < limit; ++i) {
            if (i > offset)
                out.raw(',');
            slice(spans[i]);
        }
    }
    out.raw(']');
}

void Reader::writeLevel(const LevelSql &level, const std::vector<SelectItem> &items, const std::string &path,
                        JsonTextWriter &out, bool separated, const RowWritten &written)
{
    const schema::Table &table = level.table;
    const std::vector<Slot> fields = layout(table, items);
    std::vector<Embedded> embedded;
    for (const auto &item : items)
        if (item.kind == SelectItem::Kind::Embed)
            embed(level, item, path, embedded.emplace_back());

    SqlFragment sql;
    sql.add("SELECT " + quoteIdent(level.alias) + ".rowid");
    for (const auto &c : table.columns)
        sql.add(", " + quoteIdent(level.alias) + "." + quoteIdent(c.name));
    sql.add(level.from).add(level.order).add(level.paging);
    db::Statement row = prepare(sql);
    bool first = true;
    while (row.step()) {
        out.makeRoom(kReaderRowRoom);
        if (separated && !first)
            out.raw(',');
        first = false;
        const size_t begin = out.size();
        out.raw('{');
        for (size_t s = 0; s < fields.size(); ++s) {
            const Slot &slot = fields[s];
            if (s > 0)
                out.raw(',');
            out.raw(slot.key);
            switch (slot.kind) {
            case Slot::Kind::Column:
                writeStoredValue(out, table.columns[slot.column], row, int(slot.column + 1));
                break;
            case Slot::Kind::Path: {
                const schema::Column &column = table.columns[slot.column];
                out.value(valueAtPath(schema::fromStorage(column, row.raw(int(slot.column + 1))), slot.item->field));
                break;
            }
            case Slot::Kind::Embed:
                writeEmbedded(out, embedded[slot.embed], row);
                break;
            }
        }
        out.raw('}');
        written(row, begin, out.size());
    }
}

ReadText Reader::readText(const schema::Table &table, bool countTotal)
{
    ReadText result;
    SqlFragment everything;
    everything.add("1");
    const LevelSql level = levelSql(table, table.name, everything, &m_query.top, true, m_query.select, "");
    JsonTextWriter out(result.json);
    out.raw('[');
    writeLevel(level, m_query.select, "", out, true, [&](const db::Statement &, size_t begin, size_t end) {
        if (result.rows++ == 0)
            result.firstRow = {begin, end};
    });
    out.raw(']');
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

ReadResult Reader::read(const schema::Table &table, bool countTotal)
{
    ReadText text = readText(table, countTotal);
    return {json::parse(text.json), text.total};
}

std::string Reader::readRowidsText(const schema::Table &table, const std::vector<std::int64_t> &rowids)
{
    SqlFragment link;
    link.add(quoteIdent(table.name) + ".rowid IN (SELECT value FROM json_each(").bind(json(rowids).dump()).add("))");
    const LevelSql level = levelSql(table, table.name, link, nullptr, false, {}, "");
    std::string rows;
    JsonTextWriter writer(rows);
    std::unordered_map<std::int64_t, std::pair<size_t, size_t>> spans;
    writeLevel(level, m_query.select, "", writer, false, [&](const db::Statement &row, size_t begin, size_t end) {
        spans.emplace(row.integer(0), std::make_pair(begin, end));
    });
    // In the order the rows were written, each once.
    std::string result = "[";
    bool first = true;
    for (const std::int64_t rowid : rowids) {
        const auto found = spans.find(rowid);
        if (found == spans.end())
            continue;
        if (!first)
            result += ',';
        first = false;
        result.append(rows, found->second.first, found->second.second - found->second.first);
        spans.erase(found);
    }
    return result + "]";
}

json Reader::readRowids(const schema::Table &table, const std::vector<std::int64_t> &rowids)
{
    return json::parse(readRowidsText(table, rowids));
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
