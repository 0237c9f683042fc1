#include "backend/seed/seeds.h"
#include "backend/seed/seed_permissions.h"
#include "backend/db/database.h"

namespace orvek::backend::seed {

int version() { return 2; }

void apply(db::Database &db)
{
    seedPermissions(db);
}

} // namespace orvek::backend::seed
