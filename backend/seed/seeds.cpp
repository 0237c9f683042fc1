#include "backend/seed/seeds.h"
#include "backend/seed/seed_permissions.h"
#include "backend/seed/default_roles.h"
#include "backend/db/database.h"

namespace orvek::backend::seed {

int version() { return 7; }

void apply(db::Database &db)
{
    seedPrintTemplates(db);
    seedPermissions(db);
    seedPaymentMethods(db);
    seedReportTemplates(db);
    upgradeDefaultCashierRoles(db);
    // Payments stored before the method had columns of its own get them from their metadata.
    db.exec("UPDATE payments SET method_id = json_extract(metadata, '$.method_id'), "
            "method_code = json_extract(metadata, '$.method_code') WHERE method_id IS NULL AND json_valid(metadata)");
}

} // namespace orvek::backend::seed
