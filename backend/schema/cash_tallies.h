#pragma once

#include <string>
#include <vector>

namespace orvek::backend::db { class Database; }

namespace orvek::backend::schema {

// Running totals of every cash sequence, kept by triggers on bills and payments
// in the transaction of each write, whoever makes it (the bill writer, an edit,
// a delete, a purge, an import or raw SQL): a sequence's summary then reads one
// row per payment method instead of adding up the whole day's bills.
//
// "cash_sequence_tallies": per sequence, the counts and cents of its bills that
// are not deleted (sales, refunds, taxes, discounts, all of them).
// "cash_sequence_method_tallies": per sequence, payment method (id, code and name
// as the payment names them, '' for none) and whether the bill is a refund, the
// payment lines and their cents. A row whose lines went back to 0 stays, empty.
// Cents are each amount in whole cents as the bill reads it (db/money_cents.h).

// The trigger statements, as stored in sqlite_master.
const std::vector<std::string> &cashTallyTriggers();

// Creates the triggers when missing or changed, and then counts the tallies
// anew from the bills and payments. Inside the migration's transaction.
void installCashTallies(db::Database &db);

// The full count the triggers keep up with, as rows of the two tallies, the
// bills `b` limited by `andWhere` (" AND ...") when given.
std::string cashTallyRecountSql(const std::string &andWhere = {});
std::string cashMethodTallyRecountSql(const std::string &andWhere = {});

// Bulk deletes of many bills (a purge) take the triggers away inside their
// transaction, so that no row's delete runs them, and then put them back and
// count the tallies of the sequences they touched (a JSON array of sequence ids)
// afresh: once for all rather than once per row. A rollback brings them back too.
void pauseCashTallies(db::Database &db);
void recountCashTallies(db::Database &db, const std::string &sequenceIds);

} // namespace orvek::backend::schema
