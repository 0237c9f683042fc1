#pragma once

#include "backend/rights/rule.h"

namespace orvek::backend::rights {

// The rules of "restaurant_tables" that its column rights cannot say, checked
// inside the request's transaction, so two terminals racing for one table
// cannot both win:
//  - the lock: a write that sets "locked_by_member_id" names the caller's own
//    member (else 403 "42501"); a change of "status" or of the lock of a row
//    another member holds needs "pos.unlock_table", else 409 "P0001"
//    "table_locked" with the holder's member id as details;
//  - the values: "status" is one of the five statuses, "seat_count" at least 1,
//    "code" not blank (400 "23514", the check named);
//  - a table that is locked, occupied or has an active held order is not
//    deleted, and one with an active held order is not set "free" (409
//    "P0001" "table_has_open_order").
void guardRestaurantTable(const RowChange &change, MemberAccess &member);

} // namespace orvek::backend::rights
