/*
 * Decides whether a single-row write to a restaurant table may go ahead, by returning normally or
 * throwing an ApiError. A delete is judged only by whether the table is idle. Inserts and updates
 * pass through the value, lock and freeing checks in that order, so the first check that fails
 * picks the error the caller sees. The checks compare the changed columns with the row as it was
 * before, and look for open orders in held_bills of the caller's store. They write nothing
 * themselves.
 */
#include "backend/rights/restaurant_table_rules.h"

#include "backend/db/database.h"
#include "backend/http/api_error.h"
#include "backend/rights/member_access.h"
#include "backend/rights/refusal.h"
#include "backend/rights/table_gate.h"

#include <QString>
#include <array>

namespace orvek::backend::rights {

namespace {

using Json = nlohmann::ordered_json;

// The refusal text in checkRestaurantTableValues spells out the same five names, so a new status
// has to be added here, to the array size and to that text.
constexpr std::array<const char *, 5> restaurantTableStatuses = {"free", "locked", "occupied", "reserved",
                                                                 "cleaning"};

// Null, a missing value and a value of another type all come out as an empty string, so callers
// can compare without handling a type error.
std::string restaurantTableText(const Json &value)
{
    return value.is_string() ? value.get<std::string>() : std::string();
}

// Ids that differ only in letter case count as one member: "AB-1" matches "ab-1".
bool sameMemberId(const std::string &a, const std::string &b)
{
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

// Takes the form of a Postgres check violation, whose SQLSTATE is 23514. For "seat_count" the
// constraint is named "restaurant_tables_seat_count_check". The error is returned, so the caller
// has to throw it.
ApiError restaurantTableCheckFailed(const std::string &check, const std::string &why)
{
    return ApiError(400, "23514",
                    "new row for relation \"restaurant_tables\" violates check constraint \"restaurant_tables_" + check
                        + "_check\"",
                    why);
}

void checkRestaurantTableValues(const RowChange &change)
{
    // Null passes, as it does in an SQL check. A status that is not text becomes an empty string,
    // matches no name and is refused.
    if (const auto *status = change.change("status"); status && !status->after.is_null()) {
        const std::string value = restaurantTableText(status->after);
        bool known = false;
        for (const char *name : restaurantTableStatuses)
            known = known || value == name;
        if (!known)
            throw restaurantTableCheckFailed("status", "status must be one of free, locked, occupied, reserved, cleaning");
    }
    // The comparison is made on a double, so 0.5 is refused and 1 passes. Null and values that are
    // not numbers are not judged here.
    if (const auto *seats = change.change("seat_count"); seats && seats->after.is_number()
                                                             && seats->after.get<double>() < 1)
        throw restaurantTableCheckFailed("seat_count", "seat_count must be at least 1");
    // Trimming comes first, so a code made only of spaces counts as blank.
    if (const auto *code = change.change("code"); code && code->after.is_string()
                                                      && QString::fromStdString(code->after.get<std::string>())
                                                             .trimmed()
                                                             .isEmpty())
        throw restaurantTableCheckFailed("code", "code must not be blank");
}

// First looks at whom the write names as holder, then at who holds the stored row. The first part
// also applies to inserts and comes before the permission test, so "pos.unlock_table" does not
// allow locking a table in another member's name.
void checkRestaurantTableLock(const RowChange &change, MemberAccess &member)
{
    const std::string &self = member.caller().memberId;
    const auto *lock = change.change("locked_by_member_id");
    if (lock && !lock->after.is_null() && !sameMemberId(restaurantTableText(lock->after), self))
        throw refusal("a table is locked only by the member who opens it");
    const auto *device = change.change("locked_by_device");
    // An insert has no earlier holder to protect. An update that leaves the status and both lock
    // columns alone, such as one of seat_count, passes even while someone else holds the table.
    if (change.operation != Operation::Update || (!lock && !device && !change.change("status")))
        return;
    const auto holder = change.before.find("locked_by_member_id");
    if (holder == change.before.end() || holder->is_null())
        return;
    const std::string holderId = restaurantTableText(*holder);
    // This permission skips both tests below, the one on the member and the one on the device.
    if (member.holds("pos.unlock_table"))
        return;
    // Clearing the lock counts as a change too, so another member cannot release the table this
    // way either.
    if (!sameMemberId(holderId, self))
        throw ApiError(409, "P0001", "table_locked", holderId);
    // The same member on another terminal: the table is open over there, and
    // taking it here would leave two terminals working on one order.
    const std::string holderDevice = restaurantTableText(change.before.value("locked_by_device", Json()));
    // True when the write leaves the holder alone or sets one; false only when it clears the
    // holder. With "T1" stored, a write that changes the device to "T2" is refused, but passes if
    // it also sets locked_by_member_id to null, because the table is then released and not taken
    // over.
    const bool stillLocked = !lock || !lock->after.is_null();
    if (!holderDevice.empty() && stillLocked && device && device->after.is_string()
        && device->after.get<std::string>() != holderDevice)
        throw ApiError(409, "P0001", "table_locked", holderId);
}

// The order keeps its table id inside the JSON of its data column. One active row is enough for an
// answer, hence the limit. An empty id gives false without a query.
bool restaurantTableHasOpenOrder(MemberAccess &member, const std::string &tableId)
{
    return !tableId.empty()
           && !member.database()
                   .query("SELECT 1 FROM held_bills WHERE store_id = ? AND status = 'active' "
                          "AND json_extract(data, '$.table_id') = ? LIMIT 1",
                          {member.caller().storeId, tableId})
                   .empty();
}

// A table is free only when no order is open on it: freeing it while one is
// would let the next terminal start a second order there.
void checkRestaurantTableFreed(const RowChange &change, MemberAccess &member)
{
    const auto *status = change.change("status");
    if (change.operation != Operation::Update || !status || restaurantTableText(status->after) != "free")
        return;
    // The id is read from the stored row, so orders are looked up for the table as it was before
    // this write.
    if (restaurantTableHasOpenOrder(member, restaurantTableText(change.before.value("id", Json()))))
        throw ApiError(409, "P0001", "table_has_open_order",
                       "the table has an open order; bill it, remove it or move it first");
}

void checkRestaurantTableIdle(const RowChange &change, MemberAccess &member)
{
    const std::string status = restaurantTableText(change.before.value("status", Json()));
    const std::string id = restaurantTableText(change.before.value("id", Json()));
    // A locked or occupied status settles the answer without a query. "reserved" and "cleaning" do
    // not block a delete by themselves; such a table is kept only if an active order is found.
    const bool busy = status == "locked" || status == "occupied" || restaurantTableHasOpenOrder(member, id);
    if (busy)
        throw ApiError(409, "P0001", "table_has_open_order",
                       "the table is " + (status.empty() ? std::string("in use") : status)
                           + " or has an open order; free it first");
}

} // namespace

void guardRestaurantTable(const RowChange &change, MemberAccess &member)
{
    // A delete carries no changed columns, so the checks below would have nothing to look at.
    if (change.operation == Operation::Delete) {
        checkRestaurantTableIdle(change, member);
        return;
    }
    checkRestaurantTableValues(change);
    checkRestaurantTableLock(change, member);
    checkRestaurantTableFreed(change, member);
}

} // namespace orvek::backend::rights
