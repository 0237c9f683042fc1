// Store confinement over every store table the schema declares, including
// the ones feature work adds later: a row of store B is made in each table,
// then B's member of store A tries to read, change and delete them with no
// filter and with filters naming store B.
#include "sample_rows.h"
#include "support/test_backend.h"
#include "support/test_http.h"

#include "backend/schema/schema.h"

#include <gtest/gtest.h>

#include <map>

using namespace orvek::test;
using orvek::backend::schema::Access;
using orvek::backend::schema::Column;
using orvek::backend::schema::Table;
using orvek::backend::schema::tables;
using json = nlohmann::ordered_json;

namespace {

TEST(EveryStoreTable, IsConfinedToTheCallersStore)
{
    TestBackend backend;
    const auto a = backend.createStoreWithMember("Shop A");
    const auto b = backend.createStoreWithMember("Shop B");
    auto clientA = backend.clientFor(a);
    TestHttp &asA = *clientA;

    // One row of B's in every store table (written straight into the database:
    // some tables take no REST writes at all), its references pointing at B's rows.
    SampleRows samplesOfB(backend, b.storeId);
    std::map<std::string, json> rowOfB;
    std::vector<const Table *> covered;
    for (const Table &table : tables()) {
        if (table.access != Access::Store)
            continue;
        rowOfB[table.name] = samplesOfB.seed(table);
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
        const std::string byId = table->hasColumn("id") ? ",id.eq." + rowOfB[table->name]["id"].get<std::string>() : "";
        const QString orNamingB = QString::fromStdString("or=(" + table->storeColumn + ".eq." + b.storeId + byId + ")");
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
        EXPECT_EQ(samplesOfB.current(*table, rowOfB[table->name]).dump(), rowOfB[table->name].dump()) << table->name;
    }
    // Last, A deletes everything it can see in every table; B's rows stay.
    for (auto it = covered.rbegin(); it != covered.rend(); ++it)
        asA.del(QString::fromStdString("/rest/v1/" + (*it)->name));
    for (const Table *table : covered)
        EXPECT_EQ(countOfB(*table), before[table->name]) << table->name;
}

} // namespace
