#pragma once

#include <string>

struct sqlite3;

// Stored amounts in whole cents, in SQL, exactly as Money reads them: a real as
// the decimal it prints as, a text as the decimal it is, rounded half away from
// zero once (1.005 is 101 cents, where ROUND(1.005 * 100) gives 100 for the
// double just below 1.005). Reports, tallies and histories then sum the cents
// the bill and the receipt show.
namespace orvek::backend::db {

// Adds orvek_cents(amount) to a connection: NULL for NULL; a text that is no
// plain decimal is read as SQLite reads it in arithmetic; beyond the largest
// amount, the nearest bound.
void registerMoneyCents(sqlite3 *db);

// The SQL of an amount's cents, e.g. moneyCentsSql("p.amount").
std::string moneyCentsSql(const std::string &amount);

} // namespace orvek::backend::db
