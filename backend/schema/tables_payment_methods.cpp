/*
 * Describes a shared list of payment methods and a link table that joins it to stores, and returns
 * both descriptions by value.
 */
#include "backend/schema/table_groups.h"

namespace orvek::backend::schema {

// The payment methods every store may offer, and each store's own choice of them.
std::vector<Table> paymentMethodTables()
{
    // No column ties a row to a store, so a code must be unique across the whole table.
    Table master{.name = "payment_methods_master",
                 .columns = {uuidKey(), text("code").required(), text("label"), text("tender_group"),
                             boolean("requires_reference").defaults(false), boolean("is_active").defaults(true),
                             boolean("default_enabled").defaults(false), json("metadata"), createdAt()},
                 .uniques = {{"payment_methods_master_code_key", {"code"}}},
                 .access = Access::Catalogue};

    // The pair is the key, in place of an id column: a store with 3 methods has 3 rows, and a
    // second row for the same pair is refused. Deleting the store or the method deletes the row
    // too. The percentages and the display order have no default, so leaving them out gives null,
    // not 0.
    Table store{.name = "store_payment_methods",
                .columns = {uuid("store_id").required().ref("stores", "CASCADE"),
                            uuid("method_id").required().ref("payment_methods_master", "CASCADE"),
                            boolean("is_enabled").defaults(true), integer("display_order"),
                            numeric("surcharge_percent"), numeric("discount_percent"), json("metadata"),
                            createdAt(), timestamp("updated_at").defaultNow(),
                            boolean("enabled_for_sale").defaults(true), boolean("enabled_for_refund").defaults(true),
                            boolean("allow_split").defaults(true), boolean("allow_declare").defaults(true)},
                .primaryKey = {"store_id", "method_id"},
                .indexes = {{"store_id"}}};

    // The referenced table comes before the one whose method_id points to it.
    return {master, store};
}

} // namespace orvek::backend::schema
