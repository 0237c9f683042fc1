#include "backend/schema/table_groups.h"

namespace orvek::backend::schema {

// The payment-method catalogue every store chooses from, each store's choice of
// methods, and each store's loyalty earning rule.
std::vector<Table> paymentTables()
{
    Table master{.name = "payment_methods_master",
                 .columns = {uuidKey(), text("code").required(), text("label"), text("tender_group"),
                             boolean("requires_reference").defaults(false), boolean("is_active").defaults(true),
                             boolean("default_enabled").defaults(false), json("metadata"), createdAt()},
                 .uniques = {{"payment_methods_master_code_key", {"code"}}},
                 .access = Access::Catalogue};

    Table storeMethods{
        .name = "store_payment_methods",
        .columns = {uuidKey(), uuid("store_id").required().ref("stores", "CASCADE"),
                    uuid("method_id").required().ref("payment_methods_master", "CASCADE"),
                    boolean("is_enabled").defaults(true), integer("display_order"),
                    numeric("surcharge_percent").defaults(0), numeric("discount_percent").defaults(0),
                    json("metadata"), createdAt(), timestamp("updated_at").defaultNow(),
                    boolean("enabled_for_sale").defaults(true), boolean("enabled_for_refund").defaults(true),
                    boolean("allow_split").defaults(true), boolean("allow_declare").defaults(false)},
        // Upserts without a conflict column merge on the store and method.
        .primaryKey = {"store_id", "method_id"},
        .uniques = {{"store_payment_methods_id_key", {"id"}}},
        .indexes = {{"store_id"}},
        // Reordering the methods needs only the screen itself.
        .rights = rights::managedBy("store.payment_method")
                      .orWhenOnly({"display_order"}, rights::code("store.payment_method.view"))};

    // One point for every "amount_per_point" of the eligible amount, from
    // "min_amount" on; a store without an active rule earns nothing.
    Table earnRule{.name = "loyalty_earn_rules",
                   .columns = {uuidKey(), uuid("store_id").required().ref("stores", "CASCADE"),
                               numeric("amount_per_point").required().defaults(100),
                               numeric("min_amount").defaults(0), boolean("is_active").defaults(true),
                               createdAt(), timestamp("updated_at").defaultNow()},
                   .primaryKey = {"store_id"},
                   .uniques = {{"loyalty_earn_rules_id_key", {"id"}}},
                   // A store-wide rule that turns money into points: the store settings' right.
                   .rights = rights::tableRights(rights::anyMember(), rights::code("store.settings.edit"),
                                                 rights::code("store.settings.edit"), rights::code("store.settings.edit"))};

    return {master, storeMethods, earnRule};
}

} // namespace orvek::backend::schema
