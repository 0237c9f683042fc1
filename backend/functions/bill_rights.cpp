/*
 * Works out which rights a bill request needs from what it contains, and asks the call context for
 * each in turn. A refund needs one right, while a new sale adds more for a table, a discount or a
 * customer. An edit is measured against the stored bill, so a discount or customer it merely
 * repeats needs nothing further.
 */
#include "backend/functions/bill_rights.h"

#include "json/json_read.h"
#include "money/money_json.h"

#include <algorithm>

namespace orvek::backend::functions {

namespace bill_rights_detail {

// A missing, null or non-numeric column counts as 0.
Money storedAmount(const Json &row, const char *key)
{
    const auto it = row.find(key);
    const auto amount = it != row.end() && it->is_number() ? moneyFromJson(*it) : std::nullopt;
    return amount.value_or(Money());
}

// The discount the request gives: the bill's own or its lines'.
Money discountOf(const BillRequest &request)
{
    Money lines;
    for (const BillItem &item : request.items)
        lines += max(Money(), item.discount);
    // The larger figure counts, not the sum: a header of 5.00 over lines of 2.00 and 3.00 gives
    // 5.00, and a header of 0 still gives 5.00.
    return max(max(request.totals.billDiscount, request.totals.totalDiscount), lines);
}

// One line with a table is enough; an empty name or "-" counts as none.
bool namesTable(const BillRequest &request)
{
    return std::any_of(request.items.begin(), request.items.end(), [](const BillItem &item) {
        const auto table = item.metadata.is_object() ? item.metadata.find("table_name") : item.metadata.end();
        return item.metadata.is_object() && table != item.metadata.end() && table->is_string()
               && !table->get<std::string>().empty() && table->get<std::string>() != "-";
    });
}

} // namespace bill_rights_detail

void requireBillRights(rpc::CallContext &context, const BillRequest &request)
{
    using namespace bill_rights_detail;
    const std::string customer = jsonString(request.bill, "customer_id");
    switch (request.action) {
    case BillAction::Refund:
        // A refund's discount is the share kept back that readBillRequest derives, so no discount
        // right is asked.
        context.requireVariant("refund");
        return;
    case BillAction::Create:
        context.requireVariant("sale");
        if (namesTable(request))
            context.requireVariant("final_bill");
        if (discountOf(request).isPositive())
            context.requireVariant("discount");
        if (!customer.empty())
            context.requireVariant("customer");
        return;
    case BillAction::Update:
        context.requireVariant("edit");
        break;
    }
    const auto stored = context.db.query("SELECT total_discount, bill_discount, customer_id FROM bills "
                                         "WHERE id = ? AND store_id = ?",
                                         {request.existingBillId, context.ownStore()});
    if (stored.empty())
        return; // the writer answers "bill_not_found"
    const Money storedDiscount =
        max(storedAmount(stored.front(), "total_discount"), storedAmount(stored.front(), "bill_discount"));
    // With 5.00 stored, an edit to 5.00 or 3.00 passes and 6.00 needs the right.
    if (discountOf(request) > storedDiscount)
        context.requireVariant("discount");
    if (!customer.empty() && customer != jsonString(stored.front(), "customer_id"))
        context.requireVariant("customer");
}

} // namespace orvek::backend::functions
