#include "backend/schema/table_groups.h"


namespace orvek::backend::schema {

using names::NameKind;

// The catalogue the sales order draws on: products with their categories, price
// lists, portion types, prices per list and portion, offered portions and kitchen
// printer mappings.
std::vector<Table> catalogueTables()
{
    const Column storeId = uuid("store_id").required().ref("stores", "CASCADE");
    // Rows that hang off a product go with it.
    const Column productId = uuid("product_id").required().ref("products", "CASCADE");
    // The product editor replaces these rows when it saves a new or a changed product.
    const rights::TableRights productParts = rights::tableRights(
        rights::anyMember(), rights::anyOf({"catalog.product.create", "catalog.product.edit"}),
        rights::anyOf({"catalog.product.create", "catalog.product.edit"}),
        rights::anyOf({"catalog.product.create", "catalog.product.edit"}));

    Table categories{.name = "product_categories",
                     .columns = {uuidKey(), text("name").required().naming(NameKind::Category), text("brand_id"), storeId,
                                 uuid("parent_id").ref("product_categories", "SET NULL"), createdAt(),
                                 boolean("auto_barcode_enabled").defaults(false), text("barcode_prefix"),
                                 nameKeyOf("name")},
                     .uniques = {{"product_categories_store_id_name_key", {"store_id", "name_key"}}},
                     .indexes = {{"store_id"}},
                     .rights = rights::managedBy("catalog.category")};

    Table priceLists{.name = "price_lists",
                     .columns = {uuidKey(), storeId, text("code").required(), text("name").required().naming(NameKind::PriceList),
                                 boolean("active").defaults(true), createdAt(), timestamp("updated_at").defaultNow(),
                                 nameKeyOf("name")},
                     .uniques = {{"price_lists_store_id_code_key", {"store_id", "code"}},
                                 {"price_lists_store_id_name_key", {"store_id", "name_key"}}},
                     .indexes = {{"store_id"}},
                     .rights = rights::managedBy("price_list")};

    Table portionTypes{.name = "portion_types",
                       .columns = {uuidKey(), storeId, text("code").required(),
                                   text("label").required().naming(NameKind::PortionType), text("print_label"),
                                   integer("sort_order").defaults(0), boolean("active").defaults(true), createdAt(),
                                   timestamp("updated_at").defaultNow(), nameKeyOf("label")},
                       .uniques = {{"portion_types_store_id_code_key", {"store_id", "code"}},
                                   {"portion_types_store_id_label_key", {"store_id", "label_key"}}},
                       .indexes = {{"store_id"}},
                       .rights = rights::managedBy("catalog.portion")};

    Table products{.name = "products",
                   .columns = {uuidKey(), storeId, text("brand_product_id"),
                               uuid("category_id").ref("product_categories", "SET NULL"),
                               uuid("tax_id").ref("tax_configurations", "SET NULL"),
                               text("name").required().naming(NameKind::Product), numeric("price").defaults(0),
                               text("sku"), text("barcode"), text("image_url"), json("metadata"), createdAt(),
                               timestamp("updated_at").defaultNow(), boolean("active").defaults(true),
                               boolean("send_to_kitchen").defaults(true), nameKeyOf("name")},
                   // A product without a barcode may have the empty text as well as null.
                   .uniques = {{"products_store_id_barcode_key", {"store_id", "barcode"}, "barcode <> ''"},
                               {"products_store_id_name_key", {"store_id", "name_key"}}},
                   // The sales screen reads the whole catalogue by name: from this index in
                   // its order, rather than sorted on every read (the unique key is on the
                   // comparison key, whose order is not the name's).
                   .indexes = {{"store_id"}, {"store_id", "category_id"}, {"store_id", "name"}},
                   .rights = rights::managedBy("catalog.product")};

    Table prices{.name = "product_prices",
                 .columns = {uuidKey(), storeId, productId,
                             uuid("price_list_id").required().ref("price_lists", "CASCADE"),
                             uuid("portion_type_id").required().ref("portion_types", "CASCADE"),
                             numeric("price").required(), boolean("active").defaults(true), createdAt(),
                             timestamp("updated_at").defaultNow()},
                 .uniques = {{"product_prices_product_id_price_list_id_portion_type_id_key",
                              {"product_id", "price_list_id", "portion_type_id"}}},
                 .indexes = {{"product_id"}},
                 .rights = productParts};

    Table offeredPortions{
        .name = "product_portion_types",
        .columns = {uuidKey(), storeId, productId,
                    uuid("portion_type_id").required().ref("portion_types", "CASCADE"),
                    boolean("is_default").defaults(false), integer("sort_order").defaults(0),
                    boolean("active").defaults(true), createdAt()},
        .uniques = {{"product_portion_types_product_id_portion_type_id_key", {"product_id", "portion_type_id"}}},
        .indexes = {{"product_id"}},
        .rights = productParts};

    Table printerNumbers{.name = "product_printer_numbers",
                         .columns = {uuidKey(), storeId, productId, integer("printer_no").required(),
                                     text("purpose"), integer("copies").defaults(1), boolean("active").defaults(true),
                                     integer("sort_order").defaults(0), createdAt(),
                                     timestamp("updated_at").defaultNow()},
                         .uniques = {{"product_printer_numbers_product_id_printer_no_key", {"product_id", "printer_no"}}},
                         .indexes = {{"product_id"}},
                         .rights = productParts};

    return {categories, priceLists, portionTypes, products, prices, offeredPortions, printerNumbers};
}

// A store's customers and their loyalty memberships.
std::vector<Table> customerTables()
{
    const Column storeId = uuid("store_id").required().ref("stores", "CASCADE");
    const std::vector<std::string> ledgerKept = {"points_balance", "lifetime_points", "last_activity_at"};

    Table customers{.name = "customers",
                    .columns = {uuidKey(), storeId, text("name").naming(NameKind::Customer), text("phone"), text("email"), text("gstin"),
                                json("address"), json("tags").defaults(nlohmann::ordered_json::array()),
                                text("notes"), json("metadata"), createdAt(), timestamp("updated_at").defaultNow()},
                    .uniques = {{"customers_store_phone_uniq", {"store_id", "phone"}}},
                    .indexes = {{"store_id"}},
                    // The sales screen's customer picker creates customers too.
                    .rights = rights::tableRights(rights::anyMember(),
                                                  rights::anyOf({"customer.create", "pos.customer.attach"}),
                                                  rights::code("customer.edit"), rights::code("customer.delete"))};

    Table memberships{.name = "loyalty_memberships",
                      .columns = {uuidKey(), storeId, uuid("customer_id").required().ref("customers", "CASCADE"),
                                  text("member_code").required(), text("status").defaults("active"),
                                  integer("points_balance").defaults(0), integer("lifetime_points").defaults(0),
                                  timestamp("joined_at").defaultNow(), timestamp("last_activity_at"), createdAt(),
                                  timestamp("updated_at").defaultNow()},
                      .uniques = {{"loyalty_memberships_store_id_member_code_key", {"store_id", "member_code"}}},
                      .indexes = {{"store_id"}, {"customer_id"}},
                      // Part of the customer's record. Points are money: balances move only
                      // through the ledger that bill creation writes, so over REST a membership
                      // starts at 0 points and only its code and status change.
                      .rights = rights::tableRights(rights::anyMember(), rights::code("customer.edit"),
                                                    rights::code("customer.edit"), rights::code("customer.delete"))
                                    .andWhenChanging(ledgerKept, rights::nobody())
                                    .andWhenChanging({"customer_id", "joined_at", "created_at"}, rights::nobody())
                                    .andWhenInsertingOffDefault(ledgerKept, rights::nobody())};

    // Every movement of a membership's points, written only by "create_bill_and_render"
    // inside the bill's transaction. Bills are named by id and invoice number as text,
    // so deleting or purging bills leaves the ledger and the balances alone.
    Table ledger{.name = "loyalty_transactions",
                 .columns = {uuidKey(), storeId, uuid("membership_id").required(), text("customer_id"),
                             text("bill_id"), text("invoice_number"), text("related_bill_id"),
                             text("related_invoice_number"), text("txn_type").required(), text("entry_type"),
                             integer("points_in").defaults(0), integer("points_out").defaults(0),
                             numeric("amount"), integer("balance_after"), text("note"), createdAt()},
                 .access = Access::Private,
                 .indexes = {{"store_id", "customer_id", "created_at"}, {"store_id", "bill_id"},
                             {"store_id", "related_bill_id"}}};

    return {customers, memberships, ledger};
}

} // namespace orvek::backend::schema
