/*
 * Stops the deletion of a cash drawer while a sequence of the caller's store that names it has no
 * closing time.
 */
#include "backend/rights/cash_drawer_rules.h"

#include "backend/db/database.h"
#include "backend/http/api_error.h"
#include "backend/rights/member_access.h"
#include "backend/rights/table_gate.h"

namespace orvek::backend::rights {

void keepDrawersInUse(const RowChange &change, MemberAccess &member)
{
    if (change.operation != Operation::Delete)
        return;
    const auto id = change.before.find("id");
    // Without an id there is no drawer to look up, so the change passes.
    if (id == change.before.end() || id->is_null())
        return;
    // One matching row settles it, hence LIMIT 1; closed sequences never block.
    const auto open = member.database().query(
        "SELECT 1 AS used FROM cash_sequences WHERE drawer_id = ? AND store_id = ? AND closed_at IS NULL LIMIT 1",
        {*id, member.caller().storeId});
    if (!open.empty())
        throw ApiError(409, "P0001", "This drawer has an open cash sequence: close the cash before deleting it.",
                       "cash_drawer_in_use");
}

} // namespace orvek::backend::rights
