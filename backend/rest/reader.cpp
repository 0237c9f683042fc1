#include "backend/rest/reader.h"
#include "backend/http/api_error.h"
#include "backend/rest/access.h"
#include "backend/rest/filter_sql.h"
#include "backend/rest/json_text.h"
#include "backend/rest/relationship.h"
#include "backend/schema/value_codec.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <exception>
#include <memory>
#include <thread>
#include <unordered_map>
#include <utility>

namespace orvek::backend::rest {

using json = nlohmann::ordered_json;

namespace {

// Room made before each row is written: more than almost any row takes, so the
// text grows in a few large steps rather than with every row.
constexpr size_t kReaderRowRoom = 64 * 1024;

// Once a level's text passes this size, a level of every visible row counts
// its rows and makes room for all of them at once: growing an answer of tens
// of MB step by step copies it several times over into fresh memory.
constexpr size_t kReaderSizeAllFrom = 1024 * 1024;

// A level with at least this many rows still to write once it passes
// kReaderSizeAllFrom shares them out across connections (see
// Reader::writeRestShared); fewer are not worth starting threads for.
constexpr std::int64_t kReaderShareFrom = 20000;

// Connections writing one level side by side, this one included: a few, so
// the rest of the machine (the app itself, in the embedded case) keeps its cores.
constexpr unsigned kReaderMaxSharers = 4;

// Room for `rows` more rows like those so far: a little more than they took.
size_t roomForRows(std::int64_t rows, size_t bytesPerRow)
{
    return size_t(std::max<std::int64_t>(rows, 0)) * bytesPerRow / 8 * 9 + kReaderRowRoom;
}

std::int64_t countOf(db::Database &db, const SqlFragment &sql)
{
    return db.query(sql.sql, sql.params).front().begin().value().get<std::int64_t>();
}

db::Statement preparedOn(db::Database &db, const SqlFragment &sql)
{
    db::Statement statement = db.prepare(sql.sql);
    for (size_t i = 0; i < sql.params.size(); ++i)
        statement.bind(int(i + 1), sql.params[i]);
    return statement;
}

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
// memory: its kind and its text, so 1, 1.0 and '1' stay apart. Written into
// `key`, which the caller keeps from row to row; false for null, which
// matches nothing.
bool readerLinkKey(const db::Statement &row, int column, std::string &key)
{
    key.clear();
    switch (row.columnType(column)) {
    case SQLITE_NULL: return false;
    case SQLITE_INTEGER: {
        char digits[24];
        const auto written = std::to_chars(digits, digits + sizeof digits, row.integer(column));
        key.push_back('i');
        key.append(digits, written.ptr);
        return true;
    }
    case SQLITE_FLOAT: {
        QByteArray number;
        JsonTextWriter(number).real(row.real(column));
        key.push_back('r');
        key.append(number.constData(), size_t(number.size()));
        return true;
    }
    default:
        key.push_back('t');
        key.append(row.textView(column));
        return true;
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
        if (type == SQLITE_TEXT)
            return out.storedJson(row.textView(index));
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

// The rows of an embedded level by the key that links them to their parent
// row: for each key its rows in the order they came (or their count). Rows are
// added as the level's statement steps, and the lookup table is built once,
// sized for all of them, when the level is done. Keys are kept back to back in
// a few large blocks: a level of many rows costs a handful of allocations
// rather than several per row.
class Reader::LinkIndex
{
public:
    static constexpr size_t kNone = size_t(-1);
    struct Span
    {
        size_t begin = 0;
        size_t end = 0;
        size_t next = kNone;
    };
    struct Group
    {
        std::string_view key;
        size_t hash = 0;
        size_t first = kNone;
        size_t last = kNone;
        std::int64_t count = 0;
    };

    void addSpan(std::string_view key, size_t begin, size_t end)
    {
        m_spans.push_back({begin, end, kNone});
        m_added.push_back({keep(key), std::hash<std::string_view>{}(key), m_spans.size() - 1});
    }
    void addCount(std::string_view key, std::int64_t count)
    {
        m_added.push_back({keep(key), std::hash<std::string_view>{}(key), kNone, count});
    }
    // Builds the lookup table over the rows added so far.
    void seal()
    {
        size_t tableSize = 64;
        while (tableSize < 2 * m_added.size())
            tableSize *= 2;
        m_slots.assign(tableSize, kEmpty);
        for (const Added &added : m_added) {
            std::uint32_t &slot = m_slots[slotFor(added.key, added.hash)];
            if (slot == kEmpty) {
                slot = std::uint32_t(m_groups.size());
                m_groups.push_back({added.key, added.hash});
            }
            Group &group = m_groups[slot];
            if (added.span == kNone) {
                group.count = added.count;
                continue;
            }
            if (group.last == kNone)
                group.first = added.span;
            else
                m_spans[group.last].next = added.span;
            group.last = added.span;
            ++group.count;
        }
        m_added = {};
    }
    const Group *find(std::string_view key) const
    {
        if (m_slots.empty())
            return nullptr;
        const std::uint32_t slot = m_slots[slotFor(key, std::hash<std::string_view>{}(key))];
        return slot == kEmpty ? nullptr : &m_groups[slot];
    }
    const Span &span(size_t index) const { return m_spans[index]; }

private:
    static constexpr size_t kBlockBytes = 256 * 1024;
    static constexpr std::uint32_t kEmpty = std::uint32_t(-1);

    struct Added
    {
        std::string_view key;
        size_t hash = 0;
        size_t span = kNone;
        std::int64_t count = 0;
    };

    // Open addressing over a power-of-two table at most half full, each slot
    // the index of its group: a lookup is mostly one probe.
    size_t slotFor(std::string_view key, size_t hash) const
    {
        const size_t mask = m_slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const std::uint32_t slot = m_slots[i];
            if (slot == kEmpty || (m_groups[slot].hash == hash && m_groups[slot].key == key))
                return i;
        }
    }
    std::string_view keep(std::string_view key)
    {
        if (m_blocks.empty() || m_blockUsed + key.size() > m_blockSize) {
            m_blockSize = std::max(kBlockBytes, key.size());
            m_blocks.push_back(std::make_unique<char[]>(m_blockSize));
            m_blockUsed = 0;
        }
        char *at = m_blocks.back().get() + m_blockUsed;
        std::copy(key.begin(), key.end(), at);
        m_blockUsed += key.size();
        return {at, key.size()};
    }

    std::vector<std::unique_ptr<char[]>> m_blocks;
    size_t m_blockSize = 0;
    size_t m_blockUsed = 0;
    std::vector<Added> m_added;
    std::vector<std::uint32_t> m_slots;
    std::vector<Group> m_groups;
    std::vector<Span> m_spans;
};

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
    QByteArray text;
    LinkIndex rows; // the children's places in `text`, or their counts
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
                                  bool linkTakesAll, const Level *level, bool paged,
                                  const std::vector<SelectItem> &innerItems, const std::string &path)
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
    const std::string inner = existsForInner(table, alias, innerItems, path, innerParams);
    out.from.add(inner);
    out.from.params.insert(out.from.params.end(), innerParams.begin(), innerParams.end());
    out.order.add(" ORDER BY ");
    filters.orderBy(level ? level->order : std::vector<OrderTerm>{}, out.order);
    if (paged && level && (level->limit || level->offset)) {
        out.paging.add(" LIMIT ").bind(level->limit ? *level->limit : std::int64_t(-1));
        out.paging.add(" OFFSET ").bind(level->offset.value_or(0));
    }
    out.everyVisibleRow = linkTakesAll && (!level || level->where.empty()) && inner.empty() && out.paging.sql.empty();
    return out;
}

db::Statement Reader::prepare(const SqlFragment &sql) { return preparedOn(m_db, sql); }

std::vector<Reader::Slot> Reader::layout(const schema::Table &table, const std::vector<SelectItem> &items)
{
    std::vector<Slot> fields;
    size_t embeds = 0;
    const auto put = [&](const std::string &key, Slot slot) {
        QByteArray written;
        JsonTextWriter(written).string(key);
        slot.key = written.toStdString() + ":";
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
    // found through the parent level's own query. When the parent level is
    // every row its caller may see, its children are the visible rows that
    // point at one: only those are ever looked up, so the statement takes the
    // visible rows as they are rather than first listing the parents' keys
    // (for 100,000 parents that list costs more than reading the children).
    const std::string alias = "e" + std::to_string(++m_aliasCounter);
    const std::string childColumn = quoteIdent(alias) + "." + quoteIdent(out.rel.childColumn);
    SqlFragment link;
    if (parent.everyVisibleRow) {
        link.add("1");
    } else {
        link.add(childColumn + " IN (SELECT " + quoteIdent(parent.alias) + "." + quoteIdent(out.rel.parentColumn));
        link.add(parent.from);
        if (!parent.paging.sql.empty())
            link.add(parent.order).add(parent.paging);
        link.add(")");
    }
    std::string key;
    if (out.counting) {
        const LevelSql level = levelSql(target, alias, link, parent.everyVisibleRow, out.level, false, {}, sub);
        SqlFragment sql;
        sql.add("SELECT " + childColumn + ", count(*)").add(level.from).add(" GROUP BY " + childColumn);
        db::Statement statement = prepare(sql);
        while (statement.step())
            if (readerLinkKey(statement, 0, key))
                out.rows.addCount(key, statement.integer(1));
        out.rows.seal();
        return;
    }
    LevelSql level = levelSql(target, alias, link, parent.everyVisibleRow, out.level, false, item.children, sub);
    level.keyColumn = columnIndex(target, out.rel.childColumn);
    const int childIndex = int(*level.keyColumn + 1);
    JsonTextWriter writer(out.text);
    writeLevel(level, item.children, sub, writer, false, [&](const db::Statement &row, size_t begin, size_t end) {
        if (readerLinkKey(row, childIndex, key))
            out.rows.addSpan(key, begin, end);
    });
    writer.finish();
    out.rows.seal();
}

void Reader::writeEmbedded(JsonTextWriter &out, const Embedded &embedded, const db::Statement &row,
                           std::string &key)
{
    const LinkIndex::Group *found
        = readerLinkKey(row, int(embedded.parentIndex + 1), key) ? embedded.rows.find(key) : nullptr;
    if (embedded.counting) {
        if (embedded.rel.toMany)
            out.raw('[');
        out.raw("{\"count\":");
        out.integer(found ? found->count : 0);
        out.raw('}');
        if (embedded.rel.toMany)
            out.raw(']');
        return;
    }
    const auto slice = [&](size_t index) {
        const LinkIndex::Span &span = embedded.rows.span(index);
        out.raw(std::string_view(embedded.text.constData() + span.begin, span.end - span.begin));
    };
    if (!embedded.rel.toMany) {
        if (!found || found->first == LinkIndex::kNone)
            out.null();
        else
            slice(found->first);
        return;
    }
    out.raw('[');
    if (found) {
        const Level *level = embedded.level;
        const std::int64_t offset = level && level->offset ? *level->offset : 0;
        const std::int64_t limit = level && level->limit ? *level->limit : found->count;
        std::int64_t at = 0;
        std::int64_t written = 0;
        for (size_t i = found->first; i != LinkIndex::kNone && written < limit; i = embedded.rows.span(i).next) {
            if (at++ < offset)
                continue;
            if (written++ > 0)
                out.raw(',');
            slice(i);
        }
    }
    out.raw(']');
}

void Reader::writeRow(JsonTextWriter &out, const schema::Table &table, const std::vector<Slot> &fields,
                      const std::vector<Embedded> &embedded, const db::Statement &row, std::string &key)
{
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
            writeEmbedded(out, embedded[slot.embed], row, key);
            break;
        }
    }
    out.raw('}');
}

// What a level hands the connections its rows are shared out to.
struct Reader::SharedRows
{
    const LevelSql &level;
    const SqlFragment &sql; // the level's statement, without paging
    const std::vector<Slot> &fields;
    const std::vector<Embedded> &embedded;
    std::int64_t total = 0; // rows of the level
    size_t rows = 0;        // written so far
    size_t bytesPerRow = 0; // of the rows so far, to make room ahead
    size_t sharedWith = 0;
};

size_t Reader::writeLevel(const LevelSql &level, const std::vector<SelectItem> &items, const std::string &path,
                          JsonTextWriter &out, bool separated, const RowWritten &written, bool mayShare,
                          size_t *sharedWith)
{
    const schema::Table &table = level.table;
    const std::vector<Slot> fields = layout(table, items);
    std::vector<Embedded> embedded;
    for (const auto &item : items)
        if (item.kind == SelectItem::Kind::Embed)
            embed(level, item, path, embedded.emplace_back());

    // Every column keeps its place in the row; those nothing reads are NULL,
    // which SQLite does not have to take out of the stored row.
    std::vector<bool> read(table.columns.size(), false);
    for (const Slot &slot : fields)
        if (slot.kind != Slot::Kind::Embed)
            read[slot.column] = true;
    for (const Embedded &e : embedded)
        read[e.parentIndex] = true;
    if (level.keyColumn)
        read[*level.keyColumn] = true;
    SqlFragment sql;
    sql.add("SELECT " + quoteIdent(level.alias) + ".rowid");
    for (size_t c = 0; c < table.columns.size(); ++c)
        sql.add(read[c] ? ", " + quoteIdent(level.alias) + "." + quoteIdent(table.columns[c].name) : ", NULL");
    sql.add(level.from).add(level.order);
    // Shared stretches page the statement themselves.
    const bool shareable = mayShare && separated && level.paging.sql.empty();
    sql.add(level.paging);
    db::Statement row = prepare(sql);
    std::string key;
    const size_t levelBegin = out.size();
    size_t rows = 0;
    bool counted = !(level.everyVisibleRow || shareable);
    while (row.step()) {
        if (!counted && out.size() - levelBegin >= kReaderSizeAllFrom) {
            counted = true;
            SqlFragment count;
            count.add("SELECT count(*)").add(level.from);
            const std::int64_t total = countOf(m_db, count);
            const size_t perRow = (out.size() - levelBegin) / rows + 1;
            if (shareable && total - std::int64_t(rows) >= kReaderShareFrom) {
                SharedRows shared{level, sql, fields, embedded, total, rows, perRow};
                // The row just stepped is the first of the rest.
                if (writeRestShared(shared, row, out, written)) {
                    if (sharedWith)
                        *sharedWith = shared.sharedWith;
                    return shared.rows;
                }
            }
            // The rows still to come, a little larger than the rows so far.
            if (level.everyVisibleRow)
                out.makeRoom(roomForRows(total - std::int64_t(rows), perRow));
        }
        ++rows;
        out.makeRoom(kReaderRowRoom);
        if (separated && rows > 1)
            out.raw(',');
        const size_t begin = out.size();
        writeRow(out, table, fields, embedded, row, key);
        written(row, begin, out.size());
    }
    return rows;
}

// The rest of the level is cut into stretches, one a connection: this one
// goes on stepping its own statement through the first, read connections of
// their own each write a later one (the same statement with LIMIT and OFFSET)
// into a text of their own, and the texts are joined in order. Every
// connection must read the same data: this one first takes the write lock,
// which it only gets while the data its transaction reads is still the
// latest, and holds it to the transaction's end, so nothing can change in
// between. Outside a transaction the rows are not shared.
bool Reader::writeRestShared(SharedRows &shared, db::Statement &row, JsonTextWriter &out, const RowWritten &written)
{
    std::vector<db::Database *> connections;
    const unsigned sharers = std::clamp(std::thread::hardware_concurrency(), 2u, kReaderMaxSharers);
    for (unsigned i = 0; i + 1 < sharers; ++i) {
        db::Database *connection = m_db.readConnection(i);
        if (!connection)
            break;
        connections.push_back(connection);
    }
    // Held until the transaction the read runs in ends.
    if (connections.empty() || !m_db.tryLockWrites(shared.level.table.name))
        return false;

    const std::int64_t rest = shared.total - std::int64_t(shared.rows);
    const std::int64_t stretch = (rest + std::int64_t(connections.size())) / std::int64_t(connections.size() + 1);
    struct Stretch
    {
        QByteArray text;
        size_t rows = 0;
        std::exception_ptr error;
    };
    std::vector<Stretch> stretches(connections.size());
    const auto writeStretch = [&](db::Database &db, std::int64_t offset, std::int64_t limit, Stretch &into) {
        const std::int64_t expected = limit < 0 ? shared.total - offset : limit;
        try {
            SqlFragment sql = shared.sql;
            sql.add(" LIMIT ").bind(limit).add(" OFFSET ").bind(offset);
            db::Statement rows = preparedOn(db, sql);
            JsonTextWriter text(into.text);
            text.makeRoom(roomForRows(expected, shared.bytesPerRow));
            std::string key;
            while (rows.step()) {
                text.makeRoom(kReaderRowRoom);
                text.raw(',');
                writeRow(text, shared.level.table, shared.fields, shared.embedded, rows, key);
                ++into.rows;
            }
        } catch (...) {
            into.error = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> threads;
        for (size_t i = 0; i < connections.size(); ++i) {
            const std::int64_t offset = std::int64_t(shared.rows) + stretch * std::int64_t(i + 1);
            // The last stretch takes whatever is left.
            const std::int64_t limit = i + 1 == connections.size() ? -1 : stretch;
            threads.emplace_back(writeStretch, std::ref(*connections[i]), offset, limit, std::ref(stretches[i]));
        }
        // Room for every row to come, this connection's stretch and the
        // others' texts joined after it, made before any of it is written.
        out.makeRoom(roomForRows(rest, shared.bytesPerRow));
        // This connection's own stretch, from the row it has just stepped.
        std::string key;
        for (std::int64_t n = 0; n < stretch; ++n) {
            if (n > 0 && !row.step())
                break;
            out.makeRoom(kReaderRowRoom);
            out.raw(',');
            const size_t begin = out.size();
            writeRow(out, shared.level.table, shared.fields, shared.embedded, row, key);
            written(row, begin, out.size());
            ++shared.rows;
        }
    }
    size_t joined = 0;
    for (const Stretch &s : stretches) {
        if (s.error)
            std::rethrow_exception(s.error);
        joined += size_t(s.text.size());
    }
    out.makeRoom(joined);
    for (const Stretch &s : stretches) {
        out.raw(std::string_view(s.text.constData(), size_t(s.text.size())));
        shared.rows += s.rows;
    }
    shared.sharedWith = connections.size();
    return true;
}

ReadText Reader::readText(const schema::Table &table, bool countTotal)
{
    ReadText result;
    SqlFragment everything;
    everything.add("1");
    const LevelSql level = levelSql(table, table.name, everything, true, &m_query.top, true, m_query.select, "");
    JsonTextWriter out(result.json);
    out.raw('[');
    const RowWritten written = [&, first = true](const db::Statement &, size_t begin, size_t end) mutable {
        if (std::exchange(first, false))
            result.firstRow = {begin, end};
    };
    result.rows = writeLevel(level, m_query.select, "", out, true, written, true, &result.sharedWith);
    out.raw(']');
    out.finish();
    if (countTotal) {
        SqlFragment sql;
        sql.add("SELECT count(*) FROM " + quoteIdent(table.name) + " AS " + quoteIdent(table.name) + " WHERE ");
        sql.add(visibleRows(table, m_caller, table.name)).add(" AND ");
        FilterSql(table, table.name).where(m_query.top.where, sql);
        std::vector<json> innerParams;
        sql.add(existsForInner(table, table.name, m_query.select, "", innerParams));
        sql.params.insert(sql.params.end(), innerParams.begin(), innerParams.end());
        result.total = countOf(m_db, sql);
    }
    return result;
}

ReadResult Reader::read(const schema::Table &table, bool countTotal)
{
    ReadText text = readText(table, countTotal);
    return {json::parse(text.json.constData(), text.json.constData() + text.json.size()), text.total};
}

std::string Reader::readRowidsText(const schema::Table &table, const std::vector<std::int64_t> &rowids)
{
    SqlFragment link;
    link.add(quoteIdent(table.name) + ".rowid IN (SELECT value FROM json_each(").bind(json(rowids).dump()).add("))");
    const LevelSql level = levelSql(table, table.name, link, false, nullptr, false, {}, "");
    QByteArray rows;
    JsonTextWriter writer(rows);
    std::unordered_map<std::int64_t, std::pair<size_t, size_t>> spans;
    writeLevel(level, m_query.select, "", writer, false, [&](const db::Statement &row, size_t begin, size_t end) {
        spans.emplace(row.integer(0), std::make_pair(begin, end));
    });
    writer.finish();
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
        result.append(rows.constData() + found->second.first, found->second.second - found->second.first);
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
