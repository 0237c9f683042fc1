#pragma once

#include <string>

namespace orvek::backend::db { class Database; }

namespace orvek::backend::seed {

// The permission catalogue "auth_permissions": every code the application knows.
void seedPermissions(db::Database &db);
// The catalogue's label of a permission ("Sales: final bill"), as the role editor
// shows it; the code itself for one the catalogue lacks.
std::string permissionLabel(const std::string &code);

} // namespace orvek::backend::seed
