/*
 * Fills a Registry with the stored procedures, tying each callable name to a handler, the rights a
 * caller needs and the parameter types its arguments are converted to. The choice between add and
 * addReader decides where a call runs: add leaves the handler free to write, while addReader sets
 * readsOnly, so a write there fails. The entries sit in a map keyed by name, so their order does
 * not matter, but a name added twice silently keeps just the later entry.
 */
#include "backend/rpc/registry.h"

#include "backend/rpc/api_get_print_payload.h"
#include "backend/rpc/cash_close_v2.h"
#include "backend/rpc/cash_sequence_summary.h"
#include "backend/rpc/cash_x_report.h"
#include "backend/rpc/customer_history.h"
#include "backend/rpc/delete_bill_hard.h"
#include "backend/rpc/held_order_claims.h"
#include "backend/rpc/loyalty_calc_points.h"
#include "backend/rpc/next_category_barcode.h"
#include "backend/rpc/purge_transactions.h"
#include "backend/rpc/report_aggregate_generic.h"
#include "backend/rpc/store_payment_methods.h"
#include "backend/members/member_calls.h"

namespace orvek::backend::rpc {

// Declared here because its definition has no header; the signature and namespace must stay the
// same as there, or the program no longer links.
CallResult nextDocNumber(CallContext &ctx);

// Each procedure lives in its own file and is listed here with who may call it
// and its parameters, e.g.
//   registry.add("next_order_number", nextOrderNumber, rights::members(), {{"p_kind", Type::Text}});
// One that writes nothing is added with addReader and answered beside the writes.
void registerProcedures(Registry &registry)
{
    using Type = schema::ColumnType;
    registry.add("rpc_cash_sequence_summary", cashSequenceSummary, rights::members(rights::code("cash.close.perform")),
                 {{"p_sequence_id", Type::Uuid}});
    registry.add("rpc_cash_x_report", cashXReport, rights::members(rights::code("cash.close.perform")),
                 {{"p_sequence_id", Type::Uuid}, {"p_device_id", Type::Text}});
    registry.add("rpc_cash_close_v2", cashCloseV2, rights::members(rights::code("cash.close.perform")),
                 {{"p_sequence_id", Type::Uuid}, {"p_declared_methods", Type::Json}, {"p_is_blind", Type::Boolean},
                  {"p_notes", Type::Text}, {"p_counts", Type::Json}, {"p_closing_terminal", Type::Text}});
    // A dry run goes through the same entry, so counting needs the same right as deleting. With
    // p_keep_months 3 on 15 May, bills made before the start of 15 February go; p_keep_months
    // together with p_from or p_to is refused.
    registry.add("rpc_purge_transactions", purgeTransactions, rights::members(rights::code("store.transactions.delete")),
                 {{"p_dry_run", Type::Boolean}, {"p_keep_months", Type::Integer}, {"p_from", Type::Text},
                  {"p_to", Type::Text}});
    // The base rule admits members, and the variants add a right per kind of work. A variant takes
    // effect through requireVariant, which looks it up by name, so a name changed here must change
    // in the handler too.
    registry.add("api_get_print_payload", apiGetPrintPayload,
                 rights::members()
                     .withVariant("guest_bill", rights::code("pos.guest_bill"))
                     .withVariant("xreport", rights::anyOf({"cash.close.perform", "cash.close.print_report"}))
                     .withVariant("zreport", rights::anyOf({"cash.close.perform", "cash.close.print_report"})),
                 {{"p_store_id", Type::Uuid}, {"p_kind", Type::Text}, {"p_identifiers", Type::Json}});
    // Must stay with add: the handler raises a counter row, which a read-only connection would
    // refuse. Without p_kind it counts for "order".
    registry.add("rpc_next_doc_number", nextDocNumber, rights::members(), {{"p_kind", Type::Text}});
    registry.addReader("get_store_sale_payment_methods", storeSalePaymentMethods, rights::members(),
                 {{"p_store_id", Type::Uuid}});
    registry.addReader("get_store_refund_payment_methods", storeRefundPaymentMethods, rights::members(),
                 {{"p_store_id", Type::Uuid}});
    registry.addReader("fn_loyalty_calc_points", loyaltyCalcPoints, rights::members(),
                 {{"p_store_id", Type::Uuid}, {"p_amount", Type::Numeric}});
    // p_limit and p_offset are arguments of the procedure itself, apart from the page a call may
    // ask for in CallContext::page.
    registry.addReader("rpc_customer_bill_history", customerBillHistory, rights::members(),
                 {{"p_store_id", Type::Uuid}, {"p_customer_id", Type::Text}, {"p_limit", Type::Integer},
                  {"p_offset", Type::Integer}});
    registry.addReader("rpc_customer_loyalty_history", customerLoyaltyHistory, rights::members(),
                 {{"p_store_id", Type::Uuid}, {"p_customer_id", Type::Text}, {"p_limit", Type::Integer},
                  {"p_offset", Type::Integer}});
    registry.addReader("report_aggregate_generic", reportAggregateGeneric,
                 rights::members(rights::anyOf({"reports.view", "charts.view"})),
                 {{"p_store_id", Type::Uuid}, {"p_template_key", Type::Text}, {"p_date_from", Type::Text},
                  {"p_date_to", Type::Text}, {"p_filter", Type::Json}});
    registry.addReader("report_sales_log_totals", reportSalesLogTotals,
                 rights::members(rights::anyOf({"reports.view", "charts.view"})),
                 {{"p_store_id", Type::Uuid}, {"p_date_from", Type::Text}, {"p_date_to", Type::Text}});
    // Either right is enough. With prefix "21" and 2100041 as the largest matching barcode, the
    // answer is number 42 and barcode 2100042.
    registry.add("get_next_category_barcode", nextCategoryBarcode,
                 rights::members(rights::anyOf({"catalog.product.create", "catalog.product.edit"})),
                 {{"p_store_id", Type::Uuid}, {"p_category_id", Type::Uuid}});
    registry.add("create_store_member", members::createStoreMember, rights::members(rights::code("users.create")),
                 {{"p_display_name", Type::Text}, {"p_pin", Type::Text}, {"p_store_role_id", Type::Text}});
    registry.add("claim_held_order", claimHeldOrder, rights::members(),
                 {{"p_held_order_id", Type::Uuid}, {"p_take_over", Type::Boolean}});
    // Letting go needs no right: a member who may not sell still gives back what they opened.
    registry.add("give_back_held_order", giveBackHeldOrder, rights::members(), {{"p_held_order_id", Type::Uuid}});
    // The empty list declares that there are no parameters, so a call naming one is refused; it
    // differs from an unset list, which takes any JSON object.
    registry.addReader("held_orders_open_elsewhere", heldOrdersOpenElsewhere, rights::members(), {});
    registry.add("rpc_delete_bill_hard", deleteBillHard, rights::members(rights::code("pos.invoice.delete")),
                 {{"p_bill_id", Type::Uuid}, {"p_force", Type::Boolean}});
}

} // namespace orvek::backend::rpc
