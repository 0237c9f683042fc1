#pragma once

namespace orvek::backend::db { class Database; }

namespace orvek::backend::seed {

// The payment methods catalogue; new stores start with its default-enabled entries.
void seedPaymentMethods(db::Database &db);

} // namespace orvek::backend::seed
