#pragma once

#include <string>

namespace orvek::backend::db { class Database; }

namespace orvek::backend::schema {

// Every held order deleted, however (REST, a handler, a cascade), leaves its id
// in "held_bill_closures" in the same transaction; closures older than 30 days
// go as new ones come.
const std::string &heldBillClosureTrigger();

// Puts the trigger in place (again), as the migration does.
void installHeldBillClosures(db::Database &db);

} // namespace orvek::backend::schema
