/*
 * Removes a bill and the rows that hang on it, after a series of checks that each end the call
 * with a refusal. deleteBillHard finds the bill, asks the two helpers whether its sequence or its
 * refunds forbid the removal, and only then deletes. The checks must stay ahead of the first
 * delete.
 */
#include "backend/rpc/delete_bill_hard.h"

#include "backend/functions/bill_request.h"
#include "backend/rest/table_api.h"
#include "json/ordered_json.h"

namespace orvek::backend::rpc {

namespace {

using json = nlohmann::ordered_json;

// A bill without a sequence id, or whose sequence row is not found, counts as not closed and can
// go on to the next check.
bool deletedBillSequenceClosed(CallContext &ctx, const json &bill)
{
    const json sequence = bill.value("sequence_id", json());
    if (!sequence.is_string())
        return false;
    const json rows = rest::selectRows(
        ctx, "cash_sequences",
        rest::queryOf({{"select", "closed_at"}, {"id", rest::equalTo(sequence.get<std::string>())}}));
    return !rows.empty() && !rows.front().value("closed_at", json()).is_null();
}

// The refund names its sale inside its metadata, so the search goes through that JSON key. The
// type matches in any letter case, a null is_deleted counts as live, and one row is enough to
// decide.
bool deletedBillHasLiveRefunds(CallContext &ctx, const std::string &billId)
{
    return !rest::selectRows(ctx, "bills",
                             rest::queryOf({{"select", "id"},
                                            {"transaction_type", "ilike.refund"},
                                            {"or", "(is_deleted.is.null,is_deleted.is.false)"},
                                            {"metadata->>refund_of_bill_id", rest::equalTo(billId)},
                                            {"limit", "1"}}))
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
    // One filter serves both child tables, which refer to the bill by bill_id.
    const auto ofTheBill = rest::queryOf({{"bill_id", rest::equalTo(billId)}});

    const json bills =
        rest::selectRows(ctx, "bills", rest::queryOf({{"select", "id,sequence_id"}, {"id", rest::equalTo(billId)}}));
    if (bills.empty())
        throw functions::billRefusal(404, "bill_not_found");
    // When both reasons apply, the closed sequence is the one reported.
    if (deletedBillSequenceClosed(ctx, bills.front()))
        throw functions::billRefusal(409, "sequence_closed_delete_denied");
    if (deletedBillHasLiveRefunds(ctx, billId))
        throw functions::billRefusal(409, "bill_has_refunds");

    // Rows that refer to the bill go first and the bill itself last, so no step leaves them
    // pointing at a missing bill.
    rest::deleteRows(ctx, "payments", ofTheBill);
    rest::deleteRows(ctx, "bill_line_items", ofTheBill);
    // Stored answers are the handlers' own table, which no REST call reads.
    ctx.db.query("DELETE FROM bill_requests WHERE bill_id = ? AND store_id = ?", {billId, storeId});
    rest::deleteRows(ctx, "bills", rest::queryOf({{"id", rest::equalTo(billId)}}));
    return CallResult::ok(json{{"ok", true}, {"bill_id", billId}});
}

} // namespace orvek::backend::rpc
