#include "backend/rpc/delete_bill_hard.h"

#include "backend/functions/bill_request.h"

namespace orvek::backend::rpc {

namespace {

using json = nlohmann::ordered_json;

bool deletedBillSequenceClosed(db::Database &db, const json &bill)
{
    const json sequence = bill.value("sequence_id", json());
    if (sequence.is_null())
        return false;
    const auto rows = db.query("SELECT closed_at FROM cash_sequences WHERE id = ?", {sequence});
    return !rows.empty() && !rows.front().value("closed_at", json()).is_null();
}

bool deletedBillHasLiveRefunds(db::Database &db, const std::string &storeId, const std::string &billId)
{
    return !db.query("SELECT 1 FROM bills WHERE store_id = ? AND lower(transaction_type) = 'refund' "
                     "AND COALESCE(is_deleted, 0) = 0 AND json_extract(metadata, '$.refund_of_bill_id') = ? LIMIT 1",
                     {storeId, billId})
                .empty();
}

} // namespace

CallResult deleteBillHard(CallContext &ctx)
{
    const std::string &storeId = ctx.ownStore();
    const json id = ctx.body.value("p_bill_id", json());
    if (!id.is_string() || id.get<std::string>().empty())
        throw functions::billRefusal(404, "bill_not_found");
    const std::string billId = id.get<std::string>();

    const auto bills = ctx.db.query("SELECT id, sequence_id FROM bills WHERE id = ? AND store_id = ?", {billId, storeId});
    if (bills.empty())
        throw functions::billRefusal(404, "bill_not_found");
    if (deletedBillSequenceClosed(ctx.db, bills.front()))
        throw functions::billRefusal(409, "sequence_closed_delete_denied");
    if (deletedBillHasLiveRefunds(ctx.db, storeId, billId))
        throw functions::billRefusal(409, "bill_has_refunds");

    ctx.db.query("DELETE FROM payments WHERE bill_id = ? AND store_id = ?", {billId, storeId});
    ctx.db.query("DELETE FROM bill_line_items WHERE bill_id = ? AND store_id = ?", {billId, storeId});
    ctx.db.query("DELETE FROM bill_requests WHERE bill_id = ? AND store_id = ?", {billId, storeId});
    ctx.db.query("DELETE FROM bills WHERE id = ? AND store_id = ?", {billId, storeId});
    return CallResult::ok(json{{"ok", true}, {"bill_id", billId}});
}

} // namespace orvek::backend::rpc
