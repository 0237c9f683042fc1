#pragma once

#include "backend/rpc/registry.h"

namespace orvek::backend::rpc {

// "report_aggregate_generic": one report of the caller's store as an array of rows.
//
// Parameters: "p_store_id" (the caller's store, or null), "p_template_key",
// "p_date_from" and "p_date_to" ("yyyy-MM-dd" or null for no bound: whole days of
// the store's time zone, both included), "p_filter" (not used). Bills marked
// "is_deleted" are left out; a refund counts its amounts negative, as the cash
// sequence summary does. Money is summed in whole cents and answered as reals,
// quantities as reals; date-times carry the store's UTC offset.
//
// Rows by key:
//   "daily_sales_summary"  date, bills, sales (total - tax), tax, total; per local day
//   "hourly_sales"         hour ("09:00"), bills, total; per hour of the local day
//   "sales_by_category"    category_id, category_name ("Uncategorised" when none), qty, total;
//                          by the product's current category, highest total first
//   "sales_by_product"     product_id, product_name, qty, unit_price ((total - tax) / qty,
//                          null when qty is 0), tax, total; highest total first
//                          The category and product reports end with the bill discounts and
//                          the refunds, each a row of its own; these rows, and the category row
//                          of products without one, also carry "row_kind" ("bill_discounts",
//                          "refunds", "uncategorised"), by which a screen names them in its
//                          own language rather than by the English name.
//   "sales_by_payment"     payment_method (the method's label), bills, total; highest total first
//   "closed_cash"          sequence_no, opened_at_local, closed_at_local, bills, total;
//                          the cash sequences closed in the range, the bills each holds
//   "sales_log"            date_local, bill_no, customer_name, transaction_type, tax, total;
//                          one row per bill, oldest first (bills of the same instant by id)
// Any other key answers [].
//
// The log is read a page at a time: "limit" and "offset" in the query string, or a
// "Range: 0-499" header, with "Prefer: count=exact" for the number of all its
// rows; the answer's "Content-Range" says which rows of how many it holds (206
// when that is not all of them).
//
// Refusals: 401 without a member's session, 403 for another store's "p_store_id",
// 400 ("22007") for a date that is not "yyyy-MM-dd", 400 ("22023") for a start after the end.
CallResult reportAggregateGeneric(CallContext &context);

// "report_sales_log_totals": what the whole log of a range adds up to, so a screen
// showing a page of it shows the range's totals: {"bills", "tax", "total"}, money
// summed in whole cents as the log's rows give it. Parameters, rights and
// refusals as above, without "p_template_key" and "p_filter".
CallResult reportSalesLogTotals(CallContext &context);

} // namespace orvek::backend::rpc
