#pragma once

namespace orvek::backend::db { class Database; }

namespace orvek::backend::seed {

// The permission catalogue "auth_permissions": every code the application knows.
void seedPermissions(db::Database &db);

} // namespace orvek::backend::seed
