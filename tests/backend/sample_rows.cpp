/*
 * Builds, reads and addresses rows by walking the schema's table descriptions. Seeding writes SQL
 * directly and reads the stored row back, while an insert body holds REST values for the server to
 * store. Both ask parentFor for required references, and that seeds the parent table in turn, so
 * one row can bring a chain of parents with it. Values exist in a stored and a REST form, and
 * toStorage and fromStorage convert wherever a value crosses over.
 */
#include "sample_rows.h"

#include "backend/schema/value_codec.h"

#include <QStringList>

#include <algorithm>

namespace orvek::test {

using backend::schema::Access;
using backend::schema::Column;
using backend::schema::ColumnType;
using backend::schema::DefaultKind;
using backend::schema::Table;

bool SampleRows::onePerStore(const Table &table)
{
    // Only a key made of the store column alone limits a store to one row; a key over store and
    // name, say, still allows many.
    if (table.primaryKey == std::vector<std::string>{table.storeColumn})
        return true;
    return std::any_of(table.uniques.begin(), table.uniques.end(), [&](const auto &unique) {
        return unique.columns == std::vector<std::string>{table.storeColumn};
    });
}

Json SampleRows::sample(const Column &column)
{
    // Unique across every instance, so unique keys hold however the rows are made.
    static int counter = 0;
    // Raised before use, so the first value made has n = 1: an integer of 101, or a numeric of
    // 1.5.
    const int n = ++counter;
    switch (column.type) {
    case ColumnType::Text: return "sample " + column.name + " " + std::to_string(n);
    case ColumnType::Integer: return 100 + n;
    case ColumnType::Numeric: return n + 0.5;
    case ColumnType::Boolean: return true;
    case ColumnType::Json: return Json{{"n", n}};
    case ColumnType::Timestamp: return backend::schema::nowTimestamp();
    case ColumnType::Uuid: return backend::schema::newUuid();
    }
    // Reached only by a type the switch does not list. Without a default label, a compiler that
    // checks enum switches can point at the gap.
    return nullptr;
}

Json SampleRows::changedValue(const Column &column, const Json &stored)
{
    // The stored form need not be a JSON boolean, so it is converted before is_boolean is asked.
    const Json current = backend::schema::fromStorage(column, stored);
    // A sample boolean is always true and could equal the stored one, so it is flipped instead:
    // true gives false, and false or null gives true.
    if (column.type == ColumnType::Boolean)
        return !(current.is_boolean() && current.get<bool>());
    return sample(column);
}

Json SampleRows::parentFor(const Table &table, const Column &column)
{
    // The column must have a reference; the callers check that first.
    const auto &reference = *column.references;
    if (reference.table == "stores")
        return m_storeId;
    const Table &target = *backend::schema::findTable(reference.table);
    // seed calls back here for the parent's own required references, so those must not form a
    // cycle. A table with one row per store hands back its existing row.
    if (target.access == Access::Store)
        return seed(target)[reference.column];
    // A catalogue entry the store's rows of this table do not name yet, so keys stay unique.
    const auto rows = m_backend.sql("SELECT \"" + reference.column + "\" AS ref FROM \"" + target.name + "\" WHERE \""
                                        + reference.column + "\" NOT IN (SELECT \"" + column.name + "\" FROM \""
                                        + table.name + "\" WHERE \"" + table.storeColumn + "\" = ? AND \"" + column.name
                                        + "\" IS NOT NULL) ORDER BY rowid LIMIT 1",
                                    {m_storeId});
    // Null when the store already uses each entry. The subquery leaves nulls out because NOT IN
    // against a list holding a null is never true, which would hide the free entries.
    return rows.empty() ? Json() : rows.front()["ref"];
}

Json SampleRows::insertBody(const Table &table)
{
    Json body = Json::object();
    for (const Column &column : table.columns) {
        // What the server or the database can fill in itself is left out: the store, defaults and
        // nullable columns. Hidden columns are skipped as well.
        if (column.hidden || column.name == table.storeColumn || column.defaultKind != DefaultKind::None
            || !column.notNull)
            continue;
        body[column.name] = column.references ? parentFor(table, column) : sample(column);
    }
    return body;
}

Json SampleRows::seed(const Table &table)
{
    // A second insert would break the key, so the row already there is returned.
    if (onePerStore(table)) {
        const auto existing = rowsOf(table);
        if (!existing.empty())
            return existing.front();
    }
    std::vector<std::string> names;
    std::vector<Json> values;
    // The order of the branches matters: the store column comes first because it may be a
    // reference too, and a required reference goes before a default so that it names a real
    // parent. Nullable columns without a default are left to the database.
    for (const Column &column : table.columns) {
        Json value;
        if (column.name == table.storeColumn)
            value = m_storeId;
        else if (column.references && column.notNull)
            value = parentFor(table, column);
        else if (column.defaultKind != DefaultKind::None)
            value = backend::schema::defaultValue(column);
        else if (column.notNull)
            value = backend::schema::toStorage(column, sample(column));
        else
            continue;
        names.push_back("\"" + column.name + "\"");
        values.push_back(value);
    }
    std::string sql = "INSERT INTO \"" + table.name + "\" (";
    std::string marks;
    for (size_t i = 0; i < names.size(); ++i) {
        sql += (i ? ", " : "") + names[i];
        marks += i ? ", ?" : "?";
    }
    sql += ") VALUES (" + marks + ") RETURNING rowid";
    const auto rowid = m_backend.sql(sql, values).front()["rowid"];
    // Read back instead of built from the values, so columns the database filled are included.
    return m_backend.sql("SELECT * FROM \"" + table.name + "\" WHERE rowid = ?", {rowid}).front();
}

const Column *SampleRows::plainColumn(const Table &table)
{
    // True for a column named in either list of the table's rights rules, since changing it could
    // alter who may make the update.
    const auto ruled = [&](const std::string &name) {
        for (const auto *rules : {&table.rights.enoughWhenOnly, &table.rights.alsoWhenChanging})
            for (const auto &rule : *rules)
                if (std::find(rule.columns.begin(), rule.columns.end(), name) != rule.columns.end())
                    return true;
        return false;
    };
    // A time last: a table of ids and times only has nothing else to change.
    for (ColumnType wanted : {ColumnType::Text, ColumnType::Numeric, ColumnType::Integer, ColumnType::Json,
                              ColumnType::Boolean, ColumnType::Timestamp}) {
        // The type is the outer loop, so a text column late in the table is chosen before a number
        // early in it.
        for (const Column &column : table.columns) {
            const bool key = std::find(table.primaryKey.begin(), table.primaryKey.end(), column.name)
                             != table.primaryKey.end();
            if (column.type == wanted && !key && !column.hidden && !column.references
                && column.name != table.storeColumn && !ruled(column.name))
                return &column;
        }
    }
    // Callers have to expect null for a table with no such column.
    return nullptr;
}

QString SampleRows::keyFilter(const Table &table, const Json &row)
{
    QStringList parts;
    for (const auto &key : table.primaryKey) {
        const Json value = backend::schema::fromStorage(*table.column(key), row[key]);
        // dump would put quotes around a string, so strings are taken as they are: a key of 7
        // gives id=eq.7, and a text key stays unquoted too.
        const std::string text = value.is_string() ? value.get<std::string>() : value.dump();
        parts << QString::fromStdString(key + "=eq.") + TestHttp::encode(QString::fromStdString(text));
    }
    return parts.join('&');
}

Json SampleRows::current(const Table &table, const Json &row)
{
    // The constant condition lets each key column be added with AND, the first one included.
    std::string sql = "SELECT * FROM \"" + table.name + "\" WHERE 1";
    std::vector<Json> params;
    for (const auto &key : table.primaryKey) {
        sql += " AND \"" + key + "\" = ?";
        params.push_back(row[key]);
    }
    const auto rows = m_backend.sql(sql, params);
    return rows.empty() ? Json() : rows.front();
}

std::vector<Json> SampleRows::rowsOf(const Table &table)
{
    return m_backend.sql("SELECT * FROM \"" + table.name + "\" WHERE \"" + table.storeColumn + "\" = ? ORDER BY rowid",
                         {m_storeId});
}

} // namespace orvek::test
