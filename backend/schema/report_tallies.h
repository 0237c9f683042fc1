#pragma once

#include <string>
#include <vector>

namespace orvek::backend::db { class Database; }

namespace orvek::backend::schema {

// Running totals of the sales reports, kept by triggers on bills and their lines
// in the transaction of each write, whoever makes it (as the cash tallies are):
// a report over a year of bills reads one row per day and product instead of
// every line.
//
// Days are UTC days, the first ten characters of the bill's "created_at", so a
// report over local days reads whole UTC days from the tallies and the hours at
// each end of its range from the bills themselves. A bill whose "created_at"
// does not start with its day (a text that sorts before "yyyy-MM-ddT00:00:00.000+00:00")
// is tallied under the day '': a store with such bills has its reports counted
// from the bills.
//
// "report_bill_tallies": per store, day and whether the bills are refunds: the
// bills that are not deleted, their totals and taxes in cents.
// "report_line_tallies": per store, day, kind of bill and the product id and name
// as each line gives them: the lines (of their bill's store), their quantities
// (a refund's as taken back, below zero), their taxes and totals in cents and
// their prices times quantities ("price_qty", reportPriceQuantitySql).
// Cents are each amount in whole cents as the bill reads it (db/money_cents.h), a
// refund's bill amounts counted below zero whatever their stored sign, as the
// reports add them.

// The stored cents of an amount, signed as a refund's when `isRefund` holds.
std::string reportCentsSql(const std::string &amount, const std::string &isRefund);

// What a line `line` (e.g. "l") was sold at: its unit price in cents times its
// quantity in thousandths, signed as its quantity (a refund's below zero). Summed
// over a product's lines and divided by their quantity, the price per unit sold,
// whatever the rounding of each line's amount (0.5 kg at 0.37 is 0.19, yet 0.37 a kg).
std::string reportPriceQuantitySql(const std::string &line, const std::string &isRefund);

// A bill's tally day (above) of its "created_at" column, e.g. "b.created_at".
std::string reportDaySql(const std::string &createdAt);

// The trigger statements, as stored in sqlite_master.
const std::vector<std::string> &reportTallyTriggers();

// Creates the triggers when missing or changed, and then counts the tallies
// anew. Inside the migration's transaction.
void installReportTallies(db::Database &db);

// The full count the triggers keep up with, as rows of the two tallies, the bills
// `b` limited by `andWhere` (" AND ...") when given.
std::string reportBillTallyRecountSql(const std::string &andWhere = {});
std::string reportLineTallyRecountSql(const std::string &andWhere = {});

// A bulk delete (a purge) takes the triggers away inside its transaction, then
// puts them back and counts the store's days it touched (a JSON array of tally
// days) afresh, as it does for the cash tallies (schema/cash_tallies.h).
void pauseReportTallies(db::Database &db);
void recountReportTallies(db::Database &db, const std::string &storeId, const std::string &days);

} // namespace orvek::backend::schema
