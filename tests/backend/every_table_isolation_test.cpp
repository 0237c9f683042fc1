// Store confinement over every store table the schema declares, including
// the ones feature work adds later: a row of store B is made in each table
// (as B's member, through REST), then B's member of store A tries to read,
// change and delete them with no filter and with filters naming store B.
#include "support/test_backend.h"
#include "support/test_http.h"
#include "test_tables.h"

#include "backend/schema/schema.h"
#include "backend/schema/value_codec.h"

#include <gtest/gtest.h>

#include <map>

using namespace orvek::test;
using orvek::backend::schema::Access;
using orvek::backend::schema::Column;
using orvek::backend::schema::ColumnType;
using orvek::backend::schema::DefaultKind;
using orvek::backend::schema::Table;
using orvek::backend::schema::newUuid;
using orvek::backend::schema::nowTimestamp;
using orvek::backend::schema::tables;
using json = nlohmann::ordered_json;

namespace {

json sampleValue(const Column &column)
{
    switch (column.type) {
    case ColumnType::Text: return "sample " + column.name;
    case ColumnType::Integer: return 1;
    case ColumnType::Numeric: return 1.5;
    case ColumnType::Boolean: return true;
    case ColumnType::Json: return json::object();
    case ColumnType::Timestamp: return nowTimestamp();
    case ColumnType::Uuid: return newUuid();
    }
    return nullptr;
}

TEST(EveryStoreTable, IsConfinedToTheCallersStore)
{
    TestBackend backend;
    const auto a = backend.createStoreWithMember("Shop A");
    const auto b = backend.createStoreWithMember("Shop B");
    auto clientA = backend.clientFor(a);
    auto clientB = backend.clientFor(b);
    TestHttp &asA = *clientA;
    TestHttp &asB = *clientB;

    // One row of B's in every store table, its references pointing at B's rows.
    std::map<std::string, std::string> rowOfB = {{"stores", b.storeId}};
    std::vector<const Table *> covered;
    for (const Table &table : tables()) {
        if (table.access != Access::Store)
            continue;
        if (table.name == "stores") {
            covered.push_back(&table);
            continue;
        }
        json row = json::object();
        bool possible = true;
        for (const Column &column : table.columns) {
            if (column.hidden || column.name == table.storeColumn || column.defaultKind != DefaultKind::None)
                continue;
            if (column.references) {
                const auto it = rowOfB.find(column.references->table);
                if (it != rowOfB.end() && column.references->column == "id")
                    row[column.name] = it->second;
                else if (column.notNull)
                    possible = false;
                continue;
            }
            if (column.notNull)
                row[column.name] = sampleValue(column);
        }
        if (!possible)
            continue;
        const auto r = asB.post(QString::fromStdString("/rest/v1/" + table.name), row, {{"Prefer", "return=representation"}});
        if (r.status != 201 || !table.hasColumn("id")) {
            ADD_FAILURE() << "could not make a row of " << table.name << ": " << r.body.toStdString();
            continue;
        }
        rowOfB[table.name] = r.json()[0]["id"].get<std::string>();
        covered.push_back(&table);
    }
    ASSERT_GE(covered.size(), 5u);

    const auto countOfB = [&](const Table &table) {
        return backend.sql("SELECT count(*) AS n FROM \"" + table.name + "\" WHERE \"" + table.storeColumn + "\" = ?",
                           {b.storeId}).front()["n"].get<std::int64_t>();
    };
    std::map<std::string, std::int64_t> before;
    for (const Table *table : covered)
        before[table->name] = countOfB(*table);

    const QByteArray bStore = QByteArray::fromStdString(b.storeId);
    for (const Table *table : covered) {
        const QString base = QString::fromStdString("/rest/v1/" + table->name);
        const QString namingB = QString::fromStdString(table->storeColumn + "=eq." + b.storeId);
        const QString orNamingB = QString::fromStdString("or=(" + table->storeColumn + ".eq." + b.storeId + ",id.eq."
                                                         + rowOfB[table->name] + ")");
        for (const QString &query : {QString(), namingB, orNamingB}) {
            const QString path = query.isEmpty() ? base : base + "?" + query;
            const auto read = asA.get(path);
            EXPECT_EQ(read.status, 200) << path.toStdString();
            EXPECT_EQ(read.body.indexOf(bStore), -1) << path.toStdString();
            // A patch naming a harmless column, then a delete.
            for (const Column &column : table->columns) {
                if (!column.notNull && !column.hidden && !column.references && column.name != table->storeColumn) {
                    asA.patch(path, {{column.name, nullptr}});
                    break;
                }
            }
        }
        asA.del(base + "?" + namingB);
        asA.del(base + "?" + orNamingB);
    }
    for (const Table *table : covered) {
        EXPECT_EQ(countOfB(*table), before[table->name]) << table->name;
        const auto row = backend.sql("SELECT * FROM \"" + table->name + "\" WHERE id = ?", {rowOfB[table->name]});
        EXPECT_EQ(row.size(), 1u) << table->name;
    }
    // Last, A deletes everything it can see in every table; B's rows stay.
    for (auto it = covered.rbegin(); it != covered.rend(); ++it)
        asA.del(QString::fromStdString("/rest/v1/" + (*it)->name));
    for (const Table *table : covered)
        EXPECT_EQ(countOfB(*table), before[table->name]) << table->name;
}

} // namespace
