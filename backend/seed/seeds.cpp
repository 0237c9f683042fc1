#include "backend/seed/seeds.h"
#include "backend/seed/seed_permissions.h"
#include "backend/db/database.h"

namespace orvek::backend::seed {

int version() { return 5; }

void apply(db::Database &db)
{
    seedPrintTemplates(db);
    seedPermissions(db);
    seedPaymentMethods(db);
    seedReportTemplates(db);
}

} // namespace orvek::backend::seed
