#pragma once

#include "restaurant/models/tables_model.h"

#include <QCoroTask>
#include <QStringList>
#include <optional>

namespace orvek {

class BackendClient;

// How a write of a table's status or lock ended.
struct TableWriteOutcome
{
    enum Kind { written, heldByAnother, failed };
    Kind kind = failed;
    QString holderId;          // heldByAnother: the member who holds the table, when known
    std::optional<TablesModel> row; // written, when the backend sent the row back

    bool ok() const { return kind == written; }
};

// The live status and lock owner of one table ("restaurant_tables"). Holds
// nothing but the client; nothing raises. The backend refuses a change of a
// table another member holds unless the member's role grants
// "pos.unlock_table" (409 "table_locked", the holder's id as details).
class RestaurantServices
{
public:
    explicit RestaurantServices(BackendClient &client);

    // Writes the record's status with the signed-in member as lock owner, or
    // with no owner when `release` is true. True once written; nothing without
    // an id or on failure.
    QCoro::Task<std::optional<bool>> updateTablestatus(TablesModel table, bool release) const;
    // The same, telling a refusal for another member's lock from other failures.
    QCoro::Task<TableWriteOutcome> writeTableStatus(TablesModel table, bool release) const;
    // Opens the table for the member: status "locked", the member as owner, but
    // only while the row is held by nobody, by the member, or by one of
    // `mayTakeFrom` (a holder the member has just been allowed to unlock). Of
    // several terminals claiming one table the first write wins; the others
    // get heldByAnother with the winner's id.
    QCoro::Task<TableWriteOutcome> claimTable(QString tableId, QString memberId, QStringList mayTakeFrom = {}) const;
    // A table whose order was kept on leaving is served: "occupied", the member
    // keeping it, but only while it is still open here ("locked" by the member on
    // this terminal). Freed meanwhile, or opened on another terminal, it stays as
    // it is: one conditional write, so no late answer can undo a later change.
    // True when the table was marked; false when it was not open here any more.
    QCoro::Task<std::optional<bool>> markTableServed(QString tableId, QString memberId) const;
    // The row as the backend holds it now; nothing when it is gone or on failure.
    QCoro::Task<std::optional<TablesModel>> fetchTable(QString tableId) const;
    // Hands the bills held on the table to the member taking it over. True when any
    // was handed over; false when none was, and on failure.
    QCoro::Task<bool> reassignTableHeldOrders(QString tableId, QString userId) const;

private:
    BackendClient *client_;
};

} // namespace orvek
