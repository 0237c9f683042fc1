#pragma once

#include "backend/rights/rule.h"
#include "json/ordered_json.h"
#include "names/name_kinds.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace orvek::backend::schema {

enum class ColumnType { Text, Integer, Numeric, Boolean, Json, Timestamp, Uuid };

enum class DefaultKind { None, Value, GeneratedUuid, Now };

// What the REST writer puts into a column of every row it inserts, whatever the
// client sent: who made the row, as the request's token says, and when.
enum class InsertStamp { None, CallerSession, CallerMember, Now };

struct ForeignKey
{
    std::string table;
    std::string column = "id";
    std::string onDelete; // "", "CASCADE", "SET NULL"
};

// An id inside a JSON column that names one of a store's rows: where it lies
// ("items[].metadata.tax_id": keys joined by ".", "[]" for every element of a
// list) and the table whose rows it names. Such an id is no foreign key (a held
// order keeps a line whose product was deleted since), but it must never name
// another store's row.
struct JsonReference
{
    std::string path;
    std::string table;
};

struct Column
{
    std::string name;
    ColumnType type = ColumnType::Text;
    bool notNull = false;
    DefaultKind defaultKind = DefaultKind::None;
    nlohmann::ordered_json defaultValue;
    std::optional<ForeignKey> references;
    bool hidden = false; // secrets (PIN hashes): never read or written over REST
    std::optional<double> minimum; // numbers below it are refused, as a check constraint would
    // A name of a thing the store names: kept trimmed, refused blank or longer than
    // its kind takes (names/name_rule.h).
    std::optional<names::NameKind> nameKind;
    // The comparison key of the named column: filled by every write of that column,
    // so that a unique key over it refuses a name told apart only by case.
    std::string keyOf;
    std::vector<JsonReference> idsInside; // a JSON column's ids of store rows
    InsertStamp stamp = InsertStamp::None;

    // Chainable refinements, so table files read as one line per column.
    Column required() const { Column c = *this; c.notNull = true; return c; }
    Column defaults(nlohmann::ordered_json value) const
    {
        Column c = *this; c.defaultKind = DefaultKind::Value; c.defaultValue = std::move(value); return c;
    }
    Column generated() const { Column c = *this; c.defaultKind = DefaultKind::GeneratedUuid; return c; }
    Column secret() const { Column c = *this; c.hidden = true; return c; }
    Column defaultNow() const { Column c = *this; c.defaultKind = DefaultKind::Now; return c; }
    Column atLeast(double lowest) const { Column c = *this; c.minimum = lowest; return c; }
    Column naming(names::NameKind kind) const { Column c = *this; c.nameKind = kind; return c; }
    Column stampedOnInsert(InsertStamp what) const { Column c = *this; c.stamp = what; return c; }
    Column ref(std::string table, std::string onDelete = "", std::string column = "id") const
    {
        Column c = *this; c.references = ForeignKey{std::move(table), std::move(column), std::move(onDelete)};
        return c;
    }
    Column refsInside(std::vector<JsonReference> ids) const { Column c = *this; c.idsInside = std::move(ids); return c; }
};

inline Column text(std::string name) { return {std::move(name), ColumnType::Text}; }
inline Column integer(std::string name) { return {std::move(name), ColumnType::Integer}; }
inline Column numeric(std::string name) { return {std::move(name), ColumnType::Numeric}; }
inline Column boolean(std::string name) { return {std::move(name), ColumnType::Boolean}; }
inline Column json(std::string name) { return {std::move(name), ColumnType::Json}; }
// The same; handy where a `json` type alias is in scope too.
inline Column jsonb(std::string name) { return json(std::move(name)); }
inline Column timestamp(std::string name) { return {std::move(name), ColumnType::Timestamp}; }
inline Column uuid(std::string name) { return {std::move(name), ColumnType::Uuid}; }
// The usual primary key: a uuid generated on insert.
inline Column uuidKey(std::string name = "id") { return uuid(std::move(name)).required().generated(); }
inline Column createdAt(std::string name = "created_at") { return timestamp(std::move(name)).defaultNow(); }
// "<named>_key", the comparison key of a name column; never read or written over REST.
inline Column nameKeyOf(const std::string &named)
{
    Column c = text(named + "_key").secret();
    c.keyOf = named;
    return c;
}

struct UniqueConstraint
{
    std::string name; // the name reported in "duplicate key value violates unique constraint"
    std::vector<std::string> columns;
    // Rows the key leaves out, as SQL over the table's own columns (fixed text in
    // the schema, never input): "barcode <> ''" lets many rows have no barcode.
    std::string exceptWhere = {};
};

enum class Access {
    Store,     // rows belong to one store (storeColumn); members see only their store's rows
    Catalogue, // shared read-only list: any signed-in member may read, nobody writes over REST
    Private,   // never reachable over REST (auth sessions, OTPs); C++ handlers only
};

struct Table
{
    std::string name;
    std::vector<Column> columns;
    std::vector<std::string> primaryKey = {"id"};
    std::vector<UniqueConstraint> uniques;
    Access access = Access::Store;
    std::string storeColumn = "store_id"; // for Access::Store
    std::vector<std::vector<std::string>> indexes;
    // Who in the store may read and write it over REST (Access::Store tables
    // must declare it; see backend/rights/rule.h).
    rights::TableRights rights;

    const Column *column(const std::string &name) const;
    bool hasColumn(const std::string &name) const { return column(name) != nullptr; }
    std::string primaryKeyName() const { return name + "_pkey"; }
};

// Every table of the backend, in creation order (referenced tables first).
const std::vector<Table> &tables();
const Table *findTable(const std::string &name);

// Test suites only: tables that exist just for exercising the generic REST
// layer. Must be called before the schema is first used (static init).
void addTablesForTests(std::vector<Table> extra);

} // namespace orvek::backend::schema
