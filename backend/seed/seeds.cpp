#include "backend/seed/seeds.h"
#include "backend/db/database.h"

namespace orvek::backend::seed {

int version() { return 1; }

void apply(db::Database &db)
{
    (void)db; // no catalogue yet
}

} // namespace orvek::backend::seed
