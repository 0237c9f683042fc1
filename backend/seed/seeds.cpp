#include "backend/seed/seeds.h"
#include "backend/db/database.h"

namespace orvek::backend::seed {

int version() { return 2; }

void apply(db::Database &db)
{
    seedPrintTemplates(db);
}

} // namespace orvek::backend::seed
