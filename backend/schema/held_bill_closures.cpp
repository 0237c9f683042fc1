#include "backend/schema/held_bill_closures.h"

#include "backend/db/database.h"

namespace orvek::backend::schema {

const std::string &heldBillClosureTrigger()
{
    // A store being deleted takes its orders with it: nothing is kept of them
    // (its row is already gone when the cascade reaches its orders).
    static const std::string create =
        "CREATE TRIGGER held_bill_closed AFTER DELETE ON held_bills "
        "WHEN EXISTS (SELECT 1 FROM stores WHERE id = OLD.store_id) BEGIN "
        "DELETE FROM held_bill_closures WHERE store_id = OLD.store_id "
        "AND closed_at < strftime('%Y-%m-%dT%H:%M:%f+00:00', 'now', '-30 days'); "
        "INSERT OR REPLACE INTO held_bill_closures (id, store_id) VALUES (OLD.id, OLD.store_id); "
        "END";
    return create;
}

void installHeldBillClosures(db::Database &db)
{
    db.exec("DROP TRIGGER IF EXISTS held_bill_closed");
    db.exec(heldBillClosureTrigger());
}

} // namespace orvek::backend::schema
