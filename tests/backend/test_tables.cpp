/*
 * Adds two tables to the backend's schema while the test program starts, and fills them with rows
 * by plain SQL. The seeds go past the REST layer, so they make the ids themselves and hand them
 * back for later requests. An item has to be seeded before its parts, because a part refers to it
 * by id.
 */
#include "test_tables.h"

#include "backend/schema/schema.h"
#include "backend/schema/value_codec.h"

namespace orvek::test {

namespace {
using namespace backend::schema;

// The flag exists only so that its initialiser runs the registration. Items stand before parts in
// the list, as parts refer to them.
const bool testTablesRegistered = [] {
    Table items{.name = "test_items",
                .columns = {uuidKey(), uuid("store_id").required().ref("stores", "CASCADE"), text("name").required(),
                            text("code"), integer("qty"), numeric("price"), boolean("active").defaults(true),
                            jsonb("data"), timestamp("happened_at"), createdAt()},
                .uniques = {{"test_items_store_id_name_key", {"store_id", "name"}},
                            {"test_items_store_id_code_key", {"store_id", "code"}}},
                .rights = orvek::backend::rights::openToMembers()};
    Table parts{.name = "test_parts",
                .columns = {uuidKey(), uuid("store_id").required().ref("stores", "CASCADE"),
                            uuid("item_id").ref("test_items", "CASCADE"), text("label"), numeric("weight"),
                            text("secret_note").secret()},
                .rights = orvek::backend::rights::openToMembers()};
    addTablesForTests({items, parts});
    return true;
}();

} // namespace

std::string seedItem(TestBackend &backend, const std::string &storeId, const ItemSeed &item)
{
    const std::string id = newUuid();
    // An empty code is stored as NULL, and NULLs don't clash in a unique key, so one store can
    // hold many items without a code. Data is stored as JSON text.
    backend.sql("INSERT INTO test_items (id, store_id, name, code, qty, price, active, data, happened_at, created_at) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {id, storeId, item.name, item.code.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(item.code),
                 item.qty, item.price.is_null() ? item.price : nlohmann::ordered_json(item.price.get<double>()),
                 item.active ? 1 : 0, item.data.is_null() ? item.data : nlohmann::ordered_json(item.data.dump()),
                 item.happenedAt, nowTimestamp()});
    return id;
}

std::string seedPart(TestBackend &backend, const std::string &storeId, const std::string &itemId,
                     const std::string &label, double weight)
{
    const std::string id = newUuid();
    // Each part gets the same known text in its secret column.
    backend.sql("INSERT INTO test_parts (id, store_id, item_id, label, weight, secret_note) VALUES (?, ?, ?, ?, ?, 'hidden')",
                {id, storeId, itemId, label, weight});
    return id;
}

} // namespace orvek::test
