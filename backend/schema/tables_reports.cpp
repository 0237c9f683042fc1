#include "backend/schema/table_groups.h"

namespace orvek::backend::schema {

// The report templates every store may run; "key" names the aggregation that
// "report_aggregate_generic" performs for it.
std::vector<Table> reportTables()
{
    Table templates{.name = "report_templates",
                    .columns = {uuidKey(), text("key").required(), text("name"), text("base_source"),
                                json("default_config"), createdAt()},
                    .uniques = {{"report_templates_key_key", {"key"}}},
                    .access = Access::Catalogue};

    // Running totals of the sales reports per store and UTC day, kept by triggers
    // on bills and their lines (schema/report_tallies.h): a year's report by
    // product or category reads a row per day and product, not every line.
    Table billTallies{.name = "report_bill_tallies",
                      .columns = {uuid("store_id").required(), text("day").required(),
                                  integer("is_refund").required().defaults(0), integer("bills").required().defaults(0),
                                  integer("total_c").required().defaults(0), integer("tax_c").required().defaults(0)},
                      .primaryKey = {"store_id", "day", "is_refund"},
                      .access = Access::Private};

    // A line's product as the line names it: whether it has an id and a name
    // ("has_…" tells an absent one from an empty one).
    Table lineTallies{.name = "report_line_tallies",
                      .columns = {uuid("store_id").required(), text("day").required(),
                                  integer("is_refund").required().defaults(0),
                                  integer("has_product").required().defaults(0), text("product_id").required().defaults(""),
                                  integer("has_name").required().defaults(0), text("product_name").required().defaults(""),
                                  integer("lines").required().defaults(0), numeric("qty").required().defaults(0),
                                  integer("tax_c").required().defaults(0), integer("total_c").required().defaults(0),
                                  // cents times thousandths: whole numbers past what an integer
                                  // column adds up without overflowing, exact as reals to 2^53
                                  numeric("price_qty").required().defaults(0)},
                      .primaryKey = {"store_id", "day", "is_refund", "has_product", "product_id", "has_name",
                                     "product_name"},
                      .access = Access::Private};

    return {templates, billTallies, lineTallies};
}

} // namespace orvek::backend::schema
