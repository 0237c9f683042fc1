// Remaking tables with only some of their rows: the rows kept keep their rowids,
// the tables come back with the very definitions, indexes, triggers and foreign
// keys they had, and copying fires no trigger. A table, trigger or view outside
// that names one of them is refused before anything changes, and a copy that
// fails leaves the tables as they were once the transaction rolls back.
#include "backend/db/database.h"
#include "backend/db/sql_error.h"
#include "backend/db/table_rebuild.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace orvek::backend;
using Json = nlohmann::ordered_json;

namespace {

class TableRebuild : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        db.reset();
        db = std::make_unique<db::Database>(
            (dir.path() + QStringLiteral("/rebuild-%1.sqlite").arg(++files)).toStdString());
        db->exec("CREATE TABLE shelves (id TEXT PRIMARY KEY, aisle INTEGER NOT NULL, label TEXT UNIQUE);"
                 "CREATE INDEX shelves_aisle ON shelves (aisle);"
                 "CREATE TABLE items (id TEXT PRIMARY KEY, shelf_id TEXT NOT NULL REFERENCES shelves (id) "
                 "ON DELETE CASCADE, name TEXT);"
                 "CREATE INDEX items_shelf ON items (shelf_id, name);"
                 "CREATE TABLE moves (item_id TEXT, way TEXT);"
                 "CREATE TRIGGER items_moved_in AFTER INSERT ON items BEGIN "
                 "INSERT INTO moves VALUES (NEW.id, 'in'); END;");
        for (int aisle = 1; aisle <= 6; ++aisle) {
            const std::string shelf = "s" + std::to_string(aisle);
            db->query("INSERT INTO shelves VALUES (?, ?, ?)", {shelf, aisle, "Shelf " + std::to_string(aisle)});
            for (const char *item : {"a", "b"})
                db->query("INSERT INTO items VALUES (?, ?, ?)", {shelf + item, shelf, std::string("Item ") + item});
        }
        // Gaps, so that a rowid kept is told from one handed out again.
        db->exec("DELETE FROM shelves WHERE id = 's1'; DELETE FROM items WHERE id = 's4a'; DELETE FROM moves;");
    }

    // Everything the schema says, but where the tables' pages begin.
    std::vector<Json> definitions()
    {
        return db->query("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name");
    }

    std::vector<Json> rows(const std::string &table, const std::string &where = "1")
    {
        return db->query("SELECT rowid AS row, * FROM " + table + " WHERE " + where + " ORDER BY rowid");
    }

    std::int64_t count(const std::string &sql)
    {
        return db->query(sql).front().begin().value().get<std::int64_t>();
    }

    QTemporaryDir dir;
    int files = 0; // each case on a file of its own
    std::unique_ptr<db::Database> db;
};

TEST_F(TableRebuild, KeepsTheRowsNamedWithTheirRowidsAndTheTablesAsTheyWereDefined)
{
    struct Case
    {
        const char *name;
        std::string shelvesKept; // "" keeps none
        std::int64_t shelves, items;
    };
    const Case cases[] = {
        {"every other aisle", "aisle % 2 = 0", 3, 5},
        {"none", "", 0, 0},
        {"all", "1", 5, 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const auto schema = definitions();
        const std::string shelvesWhere = c.shelvesKept.empty() ? "0" : c.shelvesKept;
        const auto shelvesLeft = rows("shelves", shelvesWhere);
        const auto itemsLeft = rows("items", "shelf_id IN (SELECT id FROM shelves WHERE " + shelvesWhere + ")");

        db::Transaction tx(*db);
        const auto kept = db::rebuildKeeping(
            *db, {{"shelves", c.shelvesKept, {}}, {"items", "shelf_id IN (SELECT id FROM main.shelves)", {}}});
        tx.commit();

        EXPECT_EQ(kept, (std::vector<std::int64_t>{c.shelves, c.items}));
        EXPECT_EQ(rows("shelves"), shelvesLeft);
        EXPECT_EQ(rows("items"), itemsLeft);
        EXPECT_EQ(definitions(), schema);
        EXPECT_EQ(count("SELECT COUNT(*) FROM moves"), 0) << "copying fired the trigger";
        EXPECT_EQ(db->query("PRAGMA integrity_check").front()["integrity_check"], "ok");

        // The trigger, the foreign key and its cascade, and the unique label all act again.
        db->exec("INSERT INTO shelves VALUES ('s9', 9, 'Shelf 9'); INSERT INTO items VALUES ('s9a', 's9', 'New')");
        EXPECT_EQ(count("SELECT COUNT(*) FROM moves WHERE item_id = 's9a'"), 1);
        EXPECT_THROW(db->exec("INSERT INTO items VALUES ('lost', 'no such shelf', 'Lost')"), db::SqlError);
        EXPECT_THROW(db->exec("INSERT INTO shelves VALUES ('s10', 10, 'Shelf 9')"), db::SqlError);
        db->exec("DELETE FROM shelves WHERE id = 's9'");
        EXPECT_EQ(count("SELECT COUNT(*) FROM items WHERE shelf_id = 's9'"), 0);
        // The aisle index serves lookups again.
        const auto plan = db->query("EXPLAIN QUERY PLAN SELECT id FROM shelves WHERE aisle = 4");
        EXPECT_NE(plan.front()["detail"].get<std::string>().find("shelves_aisle"), std::string::npos);
    }
}

TEST_F(TableRebuild, RefusesTablesNamedFromOutsideAndChangesNothing)
{
    struct Case
    {
        const char *name;
        const char *naming;
    };
    const Case cases[] = {
        {"another table's foreign key", "CREATE TABLE labels (shelf_id TEXT REFERENCES Shelves (id))"},
        {"a trigger on another table",
         "CREATE TRIGGER moves_checked AFTER INSERT ON moves BEGIN DELETE FROM items WHERE id = NEW.item_id; END"},
        {"a view", "CREATE VIEW stocked AS SELECT s.id FROM shelves s JOIN items i ON i.shelf_id = s.id"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        db->exec(c.naming);
        const auto schema = definitions();
        const auto shelves = rows("shelves");

        db::Transaction tx(*db);
        EXPECT_THROW(db::rebuildKeeping(*db, {{"shelves", "aisle > 3", {}}, {"items", "1", {}}}), std::logic_error);
        tx.commit();

        EXPECT_EQ(definitions(), schema);
        EXPECT_EQ(rows("shelves"), shelves);
    }
}

TEST_F(TableRebuild, ACopyThatFailsLeavesTheTablesAsTheyWere)
{
    const auto schema = definitions();
    const auto shelves = rows("shelves");
    const auto items = rows("items");
    {
        db::Transaction tx(*db);
        // Items of shelves not kept: their foreign key refuses them.
        EXPECT_THROW(db::rebuildKeeping(*db, {{"shelves", "aisle > ?", {3}}, {"items", "1", {}}}), db::SqlError);
    }
    EXPECT_EQ(definitions(), schema);
    EXPECT_EQ(rows("shelves"), shelves);
    EXPECT_EQ(rows("items"), items);
}

} // namespace
