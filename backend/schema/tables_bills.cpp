#include "backend/schema/table_groups.h"

namespace orvek::backend::schema {

// The lines and payments of stored bills, the per-store invoice counter and the
// answers already given to bill requests (so a repeated request gets the same bill).
std::vector<Table> billTables()
{
    Table lines{.name = "bill_line_items",
                .columns = {uuidKey(), uuid("bill_id").required().ref("bills", "CASCADE"), text("product_id"),
                            // a counted line keeps an integer quantity, a weighed one a real
                            json("quantity"), numeric("unit_price").defaults(0), numeric("discount").defaults(0),
                            numeric("tax").defaults(0), numeric("total").defaults(0),
                            uuid("store_id").required().ref("stores", "CASCADE"), json("metadata"), createdAt(),
                            text("product_name"), numeric("cost_at_sale")},
                // Holds what the sales reports add up, so they read no line rows.
                .indexes = {{"bill_id", "store_id", "product_id", "quantity", "tax", "total", "product_name"}, {"store_id"}},
                .rights = rights::writtenByHandlersOnly()};

    Table payments{.name = "payments",
                   .columns = {uuidKey(), uuid("bill_id").required().ref("bills", "CASCADE"), text("method"),
                               numeric("amount").defaults(0), json("transaction_reference"), createdAt(),
                               uuid("store_id").required().ref("stores", "CASCADE"), json("metadata"),
                               // The method as the checkout named it (also in "metadata"): the cash
                               // summary's running totals group by them.
                               text("method_id"), text("method_code")},
                   // Holds what the payment report adds up, so it reads no payment rows (the cash
                   // summary reads its running totals).
                   .indexes = {{"bill_id", "store_id", "method", "amount"}, {"store_id"}},
                   .rights = rights::writtenByHandlersOnly()};

    Table counters{.name = "invoice_counters",
                   .columns = {uuid("store_id").required().ref("stores", "CASCADE"),
                               integer("last_no").required().defaults(0)},
                   .primaryKey = {"store_id"},
                   .access = Access::Private};

    Table requests{.name = "bill_requests",
                   .columns = {uuid("store_id").required().ref("stores", "CASCADE"), text("idempotency_key").required(),
                               uuid("bill_id"), json("answer"), createdAt(), text("request_hash")},
                   .primaryKey = {"store_id", "idempotency_key"},
                   .access = Access::Private,
                   // Removing a bill (a hard delete, a purge) removes its stored answer.
                   .indexes = {{"bill_id"}}};

    return {lines, payments, counters, requests};
}

// Printed-document layouts: the shared defaults and each store's own versions.
std::vector<Table> printTemplateTables()
{
    Table globals{.name = "printer_templates",
                  .columns = {uuidKey(), text("key").required(), text("name"), text("kind"),
                              integer("paper_width_mm").defaults(80), json("default_layout"), createdAt(),
                              boolean("is_active").defaults(true)},
                  .uniques = {{"printer_templates_key_key", {"key"}}},
                  .access = Access::Catalogue};

    Table stores{.name = "store_printer_templates",
                 .columns = {uuidKey(), uuid("store_id").required().ref("stores", "CASCADE"), text("use_for"),
                             text("template_key"), json("overrides"), boolean("is_active").defaults(false),
                             createdAt(), timestamp("updated_at").defaultNow()},
                 .indexes = {{"store_id"}},
                 .rights = rights::managedBy("print_template")};

    Table blocks{.name = "printer_block_catalog",
                 .columns = {text("key").required(), text("label"), text("category"), json("schema"),
                             boolean("has_children").defaults(false)},
                 .primaryKey = {"key"},
                 .access = Access::Catalogue};

    Table fields{.name = "printer_field_catalog",
                 .columns = {text("scope").required(), text("field").required(), text("expr")},
                 .primaryKey = {"scope", "field"},
                 .access = Access::Catalogue};

    return {globals, stores, blocks, fields};
}

} // namespace orvek::backend::schema
