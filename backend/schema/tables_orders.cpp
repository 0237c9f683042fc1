#include "backend/rights/held_bill_rules.h"
#include "backend/schema/table_groups.h"

namespace orvek::backend::schema {

// Open orders kept outside the sales screen, the ones that ended, and the per-store
// document counters.
std::vector<Table> orderTables()
{
    // The whole open order lies in "data"; the client filters on its keys
    // ("data->>table_id", "data->>order_number"). The ids an order names are the
    // store's own, whichever terminal held the order before.
    const std::vector<JsonReference> orderIds = {
        {"customer_id", "customers"},
        {"table_id", "restaurant_tables"},
        {"items[].product_id", "products"},
        {"items[].metadata.tax_id", "tax_configurations"},
        {"items[].metadata.portion_id", "portion_types"},
        {"items[].metadata.price_list_id", "price_lists"},
        {"items[].portion_type_id", "portion_types"},
        {"items[].price_list_id", "price_lists"},
    };
    Table heldBills{.name = "held_bills",
                    .columns = {uuidKey(), uuid("store_id").required().ref("stores", "CASCADE"),
                                uuid("user_id"), json("data").refsInside(orderIds), text("status").defaults("active"),
                                createdAt(), text("mode"),
                                // Named by terminals of an earlier version; it grants nothing.
                                text("claimed_by_device"),
                                // Who has the order on a screen, and since when: the session that
                                // made the row, then whoever claim_held_order lets take it. The
                                // session is never shown; the claim lapses after the lease.
                                uuid("claimed_by_member_id").ref("store_members", "SET NULL")
                                    .stampedOnInsert(InsertStamp::CallerMember),
                                timestamp("claimed_at").stampedOnInsert(InsertStamp::Now),
                                text("claimed_by_session").secret().stampedOnInsert(InsertStamp::CallerSession)},
                    .indexes = {{"store_id", "user_id"}},
                    // Every sale saves itself here as it changes; handing a table's orders
                    // to another member is taking the table over. The holder changes only
                    // through the claim calls, and only the holder changes or deletes a
                    // claimed order (guardHeldBill), which also keeps one open order per table.
                    .rights = rights::openToMembers()
                                  .andWhenChanging({"user_id"}, rights::code("pos.unlock_table"))
                                  .andWhenChanging({"claimed_by_device", "claimed_by_member_id", "claimed_at"},
                                                   rights::nobody())
                                  .andWhenInsertingOffDefault({"claimed_by_member_id", "claimed_at"}, rights::nobody())
                                  .withRowGuard(rights::guardHeldBill)};

    // Held orders that ended (paid, cleared, or merged into another), by id: a
    // terminal that kept a copy of one on its device while another terminal
    // ended it must not open it again as if it were still to be paid. Written
    // by the trigger on held_bills (held_bill_closures.cpp); kept 30 days.
    Table heldBillClosures{.name = "held_bill_closures",
                           .columns = {uuidKey(), uuid("store_id").required().ref("stores", "CASCADE"),
                                       createdAt("closed_at")},
                           .indexes = {{"store_id", "closed_at"}},
                           .rights = rights::writtenByHandlersOnly()};

    // One row per store and kind of document: the last number issued. Handlers
    // only; a number is taken by bumping the row inside the request's transaction.
    Table counters{.name = "doc_number_counters",
                   .columns = {uuidKey(), uuid("store_id").required().ref("stores", "CASCADE"),
                               text("kind").required(), integer("last_number").required().defaults(0),
                               timestamp("updated_at").defaultNow()},
                   .uniques = {{"doc_number_counters_store_kind_key", {"store_id", "kind"}}},
                   .access = Access::Private};

    // Every kitchen order ticket sent: which held order, by whom, with which lines.
    Table kotLogs{.name = "kot_logs",
                  .columns = {uuidKey(), uuid("store_id").required().ref("stores", "CASCADE"),
                              uuid("held_bill_id"), uuid("sent_by_member_id"), text("print_type"), json("items"),
                              createdAt()},
                  .access = Access::Private,
                  .indexes = {{"store_id", "held_bill_id"}}};

    return {heldBills, heldBillClosures, counters, kotLogs};
}

} // namespace orvek::backend::schema
