#include "backend/rights/cash_drawer_rules.h"
#include "backend/schema/table_groups.h"

namespace orvek::backend::schema {

// Shifts of a cash drawer and the bill headers they count.
std::vector<Table> cashTables()
{
    Table sequences{
        .name = "cash_sequences",
        .columns = {uuidKey(), uuid("store_id").required().ref("stores", "CASCADE"), uuid("drawer_id"),
                    integer("sequence_no").required(), text("opened_by"), timestamp("opened_at").defaultNow(),
                    text("opening_terminal"), numeric("start_amount_cash").defaults(0), text("closed_by"),
                    timestamp("closed_at"), text("closing_terminal"), boolean("is_blind_close").defaults(false),
                    numeric("expected_cash"), numeric("expected_card"), numeric("expected_other"),
                    numeric("declared_cash"), numeric("declared_card"), numeric("declared_other"),
                    numeric("over_short"), text("notes"), timestamp("start_range_from"), timestamp("end_range_to"),
                    json("metadata"), createdAt(), timestamp("updated_at").defaultNow(), integer("last_order"),
                    integer("order_no")},
        .uniques = {{"cash_sequences_store_id_sequence_no_key", {"store_id", "sequence_no"}}},
        .indexes = {{"store_id"}, {"store_id", "closed_at"}},
        // Opened by the first bill, closed by the cash-close procedures.
        .rights = rights::writtenByHandlersOnly()};

    Table bills{.name = "bills",
                .columns = {uuidKey(), uuid("store_id").required().ref("stores", "CASCADE"), text("invoice_number"),
                            numeric("grand_total").defaults(0), createdAt(), json("metadata"), json("terminal_name"),
                            uuid("drawer_id"), uuid("sequence_id").ref("cash_sequences", "SET NULL"), text("notes"),
                            text("user_id"), text("customer_id"), text("transaction_type").defaults("sale"),
                            numeric("total_tax").defaults(0), numeric("bill_discount").defaults(0),
                            numeric("total_discount").defaults(0), numeric("subtotal").defaults(0),
                            timestamp("updated_at").defaultNow(), boolean("is_deleted").defaults(false),
                            timestamp("deleted_at"), text("deleted_by"), text("delete_reason"),
                            text("customer_name"),
                            // The member who rang the bill up (a refund: who gave the money
                            // back), from the session: "user_id" is the store phone's user,
                            // which every member signing in with that phone shares. Kept
                            // when the member is later removed; empty on bills from before.
                            uuid("member_id")},
                .uniques = {{"bills_store_id_invoice_number_key", {"store_id", "invoice_number"}}},
                // Each index costs every write and the purge of a year of bills: the store's
                // and the sequence's own lookups use the first columns of the wide ones.
                .indexes = {// A date range of the store's bills with what the sales reports add up
                            // of each, read from the index alone.
                            {"store_id", "created_at", "is_deleted", "transaction_type", "grand_total", "total_tax", "id"},
                            {"store_id", "customer_id", "created_at"},
                            // What the closed-cash report adds up per sequence, read from the index alone.
                            {"sequence_id", "store_id", "is_deleted", "transaction_type", "id", "grand_total",
                             "total_tax", "total_discount"}},
                // Only "create_bill_and_render" and the bill procedures write bills: they number
                // them, keep closed cash sequences closed and check the edit and refund rights.
                .rights = rights::writtenByHandlersOnly()};

    // The drawers a store counts its cash in; a new store gets one, which new sequences take.
    Table drawers{.name = "cash_drawers",
                  .columns = {uuidKey(), uuid("store_id").required().ref("stores", "CASCADE"),
                              text("name").naming(names::NameKind::CashDrawer), boolean("is_shared").defaults(false), boolean("auto_new_seq").defaults(true),
                              boolean("is_active").defaults(true), json("metadata"), createdAt(),
                              timestamp("updated_at").defaultNow()},
                  .indexes = {{"store_id"}},
                  .rights = rights::managedBy("cash.drawer").withRowGuard(rights::keepDrawersInUse)};

    // Every X report taken, with the amounts expected at that moment.
    Table xReports{.name = "cash_x_reports",
                   .columns = {uuidKey(), uuid("store_id").required().ref("stores", "CASCADE"),
                               uuid("sequence_id").required().ref("cash_sequences", "CASCADE"), timestamp("taken_at"),
                               text("taken_by"), text("device_id"), numeric("expected_cash"),
                               numeric("expected_card"), numeric("expected_other"), json("by_method")},
                   .access = Access::Private,
                   .indexes = {{"sequence_id"}}};

    // What a close recorded: the declarations, the counted notes and the summary
    // as it stood, which answers for the sequence from then on.
    Table closes{.name = "cash_sequence_closes",
                 .columns = {uuid("sequence_id").required().ref("cash_sequences", "CASCADE"),
                             uuid("store_id").required().ref("stores", "CASCADE"), text("closed_by"),
                             timestamp("closed_at"), json("declared_methods"), json("counts"), json("summary")},
                 .primaryKey = {"sequence_id"},
                 .access = Access::Private};

    // Running totals of each sequence, kept by triggers on bills and payments
    // (schema/cash_tallies.h): the summary reads these instead of every bill.
    Table tallies{.name = "cash_sequence_tallies",
                  .columns = {uuid("sequence_id").required(), integer("sales_count").required().defaults(0),
                              integer("sales_cents").required().defaults(0), integer("refunds_count").required().defaults(0),
                              integer("refunds_cents").required().defaults(0), integer("taxes_count").required().defaults(0),
                              integer("taxes_cents").required().defaults(0),
                              integer("discounts_count").required().defaults(0),
                              integer("discounts_cents").required().defaults(0),
                              integer("net_count").required().defaults(0)},
                  .primaryKey = {"sequence_id"},
                  .access = Access::Private};

    Table methodTallies{.name = "cash_sequence_method_tallies",
                        .columns = {uuid("sequence_id").required(), text("method_id").required().defaults(""),
                                    text("method_code").required().defaults(""), text("method").required().defaults(""),
                                    integer("is_refund").required().defaults(0), integer("lines").required().defaults(0),
                                    integer("cents").required().defaults(0)},
                        .primaryKey = {"sequence_id", "method_id", "method_code", "method", "is_refund"},
                        .access = Access::Private};

    return {sequences, bills, drawers, xReports, closes, tallies, methodTallies};
}

} // namespace orvek::backend::schema
