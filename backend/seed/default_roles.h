#pragma once

#include <set>
#include <string>

namespace orvek::backend::db { class Database; }

// The roles every new store starts with besides the owner's (who holds
// everything): what each may do, by permission code.
namespace orvek::backend::seed {

// A cashier's whole job at the counter and at the tables: selling, taking the
// payment (the final bill at a table too), holding and resuming orders,
// kitchen tickets, guest bills, moving a table's order, attaching and adding
// customers, finding and reprinting bills, printing. Discounts, refunds, bill
// edits, cash closes and everything the back office does stay with the owner.
const std::set<std::string> &cashierGrants();

// Stores made before the cashier's grants covered a sale from end to end
// have a cashier role that cannot take a payment: those whose cashier role
// still grants exactly what it was made with get today's grants. A role the
// owner has changed since is left as it is.
void upgradeDefaultCashierRoles(db::Database &db);

} // namespace orvek::backend::seed
