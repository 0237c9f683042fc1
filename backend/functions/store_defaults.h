#pragma once

#include "backend/db/database.h"

#include <string>

namespace orvek::backend::functions {

// What a new store needs to sell at once: its settings row, the owner and cashier
// roles with their grants, default taxes and the catalogue's default payment
// methods. Returns the owner role's id.
std::string createStoreDefaults(db::Database &db, const std::string &storeId, const std::string &countryCode);

} // namespace orvek::backend::functions
