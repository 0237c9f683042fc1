// A data directory written before names were compared regardless of case may hold
// twins ("Milk 1L" beside "milk 1l"): it still opens, the older row keeps the
// name's place, the twin goes without until renamed, and new twins are refused.
#include "backend/db/database.h"
#include "backend/local_backend.h"
#include "json/ordered_json.h"
#include "names/name_rule.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using orvek::backend::LocalBackend;
using Json = nlohmann::ordered_json;

namespace name_key_migration_test {

constexpr const char *kStore = "aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa";

// The rows as an older build left them: no comparison keys, the unique key on the name as written.
void writeOlderProducts(const QString &dir)
{
    orvek::backend::db::Database db((dir + "/orvek.sqlite").toStdString());
    db.exec("DROP INDEX products_store_id_name_key; UPDATE products SET name_key = NULL;"
            "CREATE UNIQUE INDEX products_store_id_name_key ON products (store_id, name); PRAGMA user_version = 1;");
    db.query("INSERT INTO stores (id, name) VALUES (?, 'Old shop')", {kStore});
    for (const char *name : {"Milk 1L", "milk 1l", "Bread", "MILK 1L"})
        db.query("INSERT INTO products (id, store_id, name) VALUES (lower(hex(randomblob(16))), ?, ?)", {kStore, name});
}

TEST(NameKeyMigration, TwinsFromBeforeTheRuleKeepTheDataDirectoryOpenAndNewTwinsAreRefused)
{
    QTemporaryDir dir;
    {
        LocalBackend first;
        first.start({dir.path(), "127.0.0.1", 0, "k"});
    }
    writeOlderProducts(dir.path());
    LocalBackend again;
    ASSERT_NO_THROW(again.start({dir.path(), "127.0.0.1", 0, "k"}));

    orvek::backend::db::Database db((dir.path() + "/orvek.sqlite").toStdString());
    const auto rows = db.query("SELECT name, name_key FROM products ORDER BY rowid");
    ASSERT_EQ(rows.size(), 4u);
    const struct
    {
        const char *name;
        Json key;
    } expected[] = {
        {"Milk 1L", orvek::names::comparisonKey("Milk 1L")},
        {"milk 1l", nullptr},
        {"Bread", orvek::names::comparisonKey("Bread")},
        {"MILK 1L", nullptr},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(rows[i]["name"], expected[i].name);
        EXPECT_EQ(rows[i]["name_key"], expected[i].key);
    }
    EXPECT_THROW(db.query("INSERT INTO products (id, store_id, name, name_key) VALUES ('x', ?, 'MiLk 1l', ?)",
                          {kStore, orvek::names::comparisonKey("MiLk 1l")}),
                 std::exception)
        << "the key over the comparison key holds from now on";
}

} // namespace name_key_migration_test
