#include "backend/rights/restaurant_table_rules.h"
#include "backend/schema/table_groups.h"

namespace orvek::backend::schema {

// A restaurant's floors and the tables placed on them, with each table's live
// status and the member who holds it.
std::vector<Table> restaurantTables()
{
    Table floors{.name = "restaurant_floors",
                 .columns = {uuidKey(), uuid("store_id").required().ref("stores", "CASCADE"),
                             text("name").naming(names::NameKind::Floor), boolean("is_active").defaults(true), text("plan_image_url"), integer("canvas_w"),
                             integer("canvas_h"), createdAt(), timestamp("updated_at").defaultNow()},
                 .indexes = {{"store_id"}},
                 .rights = rights::managedBy("restaurant.floor")};

    // A floor that still has tables is not deleted (the reference below refuses it).
    Table tables{
        .name = "restaurant_tables",
        .columns = {uuidKey(), uuid("store_id").required().ref("stores", "CASCADE"),
                    uuid("floor_id").ref("restaurant_floors"), text("code").required(),
                    text("label").naming(names::NameKind::RestaurantTable),
                    integer("seat_count"), boolean("is_active").defaults(true), text("status").defaults("free"),
                    text("status_note"), timestamp("occupied_since"),
                    uuid("locked_by_member_id").ref("store_members", "SET NULL"), text("locked_by_device"),
                    timestamp("lock_until"),
                    integer("x"), integer("y"), integer("w"), integer("h"), integer("rotation"), createdAt(),
                    timestamp("updated_at").defaultNow()},
        .uniques = {{"restaurant_tables_store_id_code_key", {"store_id", "code"}}},
        .indexes = {{"store_id", "floor_id"}},
        // Cashiers serve tables: opening, freeing and marking a table needs no
        // grant (the lock rules of guardRestaurantTable hold); moving it on the
        // floor plan is the table editor's or the floor plan's.
        .rights = rights::managedBy("restaurant.table")
                      .orWhenOnly({"status", "locked_by_member_id", "locked_by_device"}, rights::anyMember())
                      .orWhenOnly({"x", "y"}, rights::anyOf({"restaurant.table.edit", "floor_plan.edit"}))
                      .withRowGuard(rights::guardRestaurantTable)};

    return {floors, tables};
}

} // namespace orvek::backend::schema
